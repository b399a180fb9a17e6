// The library libkorva_oc.so: its three exports and its load. The load block
// runs at the first export call rather than in a constructor function: by then
// the host's application object exists, every static initializer of the
// library has run, and no window is built under the dynamic loader's lock.
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "module/Unidades.h"

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The units' initialization, in link order, then the load block.
void garanteCarga() {
    if (korva::frame::ModuloCarregado()) return;
    korva::modulo::InicializaUnidades();
    korva::frame::CarregaModulo();
}

// Frees at unload what the application object would have freed.
struct Descarga {
    ~Descarga() { korva::frame::DescarregaModulo(); }
} descarga;

}  // namespace

// The first and third arguments are unused; they keep the host's call shape.
KORVA_EXPORT void DBSync(void* /*reserved*/, void* dbHandle) {
    garanteCarga();
    korva::frame::DBSync(dbHandle);
}

KORVA_EXPORT void Ex_F_OrdemCompra(void* /*reserved*/, bool modal) {
    garanteCarga();
    korva::frame::Ex_F_OrdemCompra(modal);
}

KORVA_EXPORT void LibExit() {
    korva::frame::Protege([] { korva::frame::LibExit(); });
}
