#pragma once
// The initialization of the module's units, in link order: the tabs, panels,
// prints and tools each unit installs in the detail window and its
// satellites. The library runs it before its load block; the end-to-end test
// runs it to meet the windows as the host does.
namespace korva::modulo {

// Also builds the API clients' field maps; the library's unload frees them
// with its other globals.
void InicializaUnidades();

}  // namespace korva::modulo
