# The play sources of the tracker library.
