/* A shared library that is neither a debugger nor a plug-in: it exports
 * nothing either of them looks for. */
__attribute__((visibility("default"))) int NotAnExtension(void)
{
    return 42;
}
