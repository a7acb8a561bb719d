namespace vlcore_placeholder { int unused = 0; }
