# The editors sources of the tracker library.
