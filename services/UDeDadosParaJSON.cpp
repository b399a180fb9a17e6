/*
 * Builds, searches and frees field maps, each an ordered list of keys with the entries they own.
 */
#include "services/UDeDadosParaJSON.h"

namespace korva::services {

void TMapaDadosJSON::Adiciona(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada) {
    itens_.emplace_back(chave, std::move(entrada));
}

const TDeDadosParaJSON* TMapaDadosJSON::Busca(const QString& chave) const {
    // A linear scan in build order, case-sensitive: of several entries under "", this finds just
    // the first; the others are reached by index.
    for (const auto& [k, e] : itens_)
        if (k == chave) return e.get();
    return nullptr;
}

void TMapaDadosJSON::Libera() {
    for (auto& item : itens_) {
        try {
            item.second.reset();
        } catch (...) {
            // the next entry is freed all the same
        }
    }
    itens_.clear();
}

std::unique_ptr<TMapaDadosJSON> NovoMapa(std::initializer_list<EntradaMapa> entradas) {
    auto m = std::make_unique<TMapaDadosJSON>();
    // The column serves twice, as the entry's key and as its NomeColunaDataSet.
    for (const EntradaMapa& e : entradas)
        m->Adiciona(QString::fromUtf8(e.coluna),
                    std::make_unique<TDeDadosParaJSON>(QString::fromUtf8(e.coluna), QString::fromUtf8(e.api), e.tipo));
    return m;
}

void LiberaListaMapeamento(std::unique_ptr<TMapaDadosJSON>& mapa) {
    if (!mapa) return;
    mapa->Libera();
    mapa.reset();
}

}  // namespace korva::services
