# The main_screen sources of the tracker library.
