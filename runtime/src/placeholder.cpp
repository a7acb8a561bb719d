namespace runtime_placeholder { int unused = 0; }
