#pragma once
// One entry of a field map: which dataset column feeds which field of an
// outside JSON API, and the kind of value that field takes.
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace korva::services {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : coluna_(std::move(ANomeColunaDataSet)), api_(std::move(ANomeColunaAPI)), tipo_(ATipoDoCampoJSon) {}

    const QString& NomeColunaDataSet() const { return coluna_; }
    const QString& NomeColunaAPI() const { return api_; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void SetNomeColunaDataSet(const QString& v) { coluna_ = v; }
    void SetNomeColunaAPI(const QString& v) { api_ = v; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { tipo_ = v; }

private:
    QString coluna_, api_;
    TJSONTipoCampo tipo_;
};

// A map: keys in the order built, each owning its entry. Keys may repeat
// (entries without a column share the empty or blank key).
class TMapaDadosJSON {
public:
    void Adiciona(const QString& chave, std::unique_ptr<TDeDadosParaJSON> entrada);
    // The first entry under `chave`; nullptr when none.
    const TDeDadosParaJSON* Busca(const QString& chave) const;
    int Count() const { return static_cast<int>(itens_.size()); }
    const QString& Chave(int i) const { return itens_.at(static_cast<std::size_t>(i)).first; }
    const TDeDadosParaJSON& Entrada(int i) const { return *itens_.at(static_cast<std::size_t>(i)).second; }
    // Frees every entry (a failure on one does not stop the others).
    void Libera();

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// An entry keyed by its dataset column (empty for none, as the lists give it).
struct EntradaMapa {
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo = TJSONTipoCampo::tpString;
};
std::unique_ptr<TMapaDadosJSON> NovoMapa(std::initializer_list<EntradaMapa> entradas);

// Frees the map's entries, then the map, and clears the reference; a map
// never built frees nothing.
void LiberaListaMapeamento(std::unique_ptr<TMapaDadosJSON>& mapa);

}  // namespace korva::services
