# The dialogs sources of the tracker library.
