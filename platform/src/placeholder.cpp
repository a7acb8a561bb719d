// placeholder until the kernel functions land
namespace platform_placeholder { int unused = 0; }
