# The screen sources of the tracker library.
