// Linked into every program that links Velkor::quick, through the library's
// interface: its one reference to the module's generated registration keeps
// the library in the program, so that `import Velkor` is found with no call
// of the program's own. Without it the linker leaves a static library's
// registration out, and drops a shared library nothing calls (--as-needed).
void qml_register_types_Velkor();

namespace {
[[gnu::used]] void (*const csKeepModule)() = &qml_register_types_Velkor;
}  // namespace
