// The host layer is built from its subfolders (terminal/, live/).
