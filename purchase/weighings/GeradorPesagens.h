#pragma once
// The carcass-weighing generator over the database: two half-carcass weights
// drawn around an average per head, written as weighings made by hand
// (ORIGEM "M"), either added to the lot or over its existing weighings, a
// part of the heads given the other carcass qualities, and the undo of the
// last run. The questions go through the UI service; the window only
// gathers the parameters.
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase::weighings {

// R(n): a uniform whole number from 0 to n - 1.
class FonteAleatoria {
public:
    virtual ~FonteAleatoria() = default;
    virtual int Sorteia(int n) = 0;
};
// The default source, seeded from the clock.
std::unique_ptr<FonteAleatoria> FonteAleatoriaDoRelogio();

// A weight written in steps of half a kilogram: a fraction up to one half
// goes to the half, above it to the next kilogram.
double MeioQuilo(double x);

// The band around the average: 20 % below and above.
struct Faixa {
    double minimo = 0;
    double maximo = 0;
};
Faixa FaixaDaMedia(double media);

// One head's draw: the unrounded values and the weights as written.
struct Cabeca {
    double brutoA = 0, brutoB = 0;
    double pesoA = 0, pesoB = 0;
};
Cabeca SorteiaCabeca(const Faixa& f, FonteAleatoria& r);

// What the user typed.
struct ParametrosGeracao {
    qint64 lote = 0;
    double cabecas = 0;
    double media = 0;
    qint64 especie = 0;
    std::optional<QDateTime> inicioAbate{};  // empty: now
};

inline constexpr int kQualidadeGerada = 24;
inline constexpr int kTipificacaoGerada = 54;
inline constexpr char kOrigemManual = 'M';

// The lot as the generator needs it.
struct LoteGeracao {
    qint64 id = 0;
    qint64 ordem = 0;
    qint64 empresa = 0;
    double quantidadePrevista = 0;
    bool temInicio = false;
};
// Throws when the lot does not exist.
LoteGeracao LeLoteGeracao(db::Connection& c, qint64 lote);

class GeradorPesagens {
public:
    GeradorPesagens(db::Connection& c, FonteAleatoria& r) : c_(c), r_(r) {}

    enum class Resultado { SemParametros, Cancelado, CabecasExcedidas, Gerado };
    // The whole run with its questions and refusals, in one transaction: a
    // refusal, a No or a failure (re-raised) leave the lot as it was,
    // slaughter start included.
    Resultado Executa(const ParametrosGeracao& p);

    // Deletes, after asking, up to `cabecas` of the weighings the last run
    // created (newest first; never a weighing from the scale). True when the
    // user confirmed.
    bool Desfaz(qint64 lote, double cabecas, qint64 especie);

    // The keys the last run created, oldest first.
    const std::vector<qint64>& ChavesCriadas() const { return criadas_; }

private:
    // `cabecas` heads numbered after `numero`; `media` writes the average as typed (a single head).
    void gera(const LoteGeracao& l, const ParametrosGeracao& p, int cabecas, const Faixa& f, bool media, int& numero,
              std::vector<qint64>& linhas);
    void sobrepoe(const LoteGeracao& l, const ParametrosGeracao& p, int cabecas, const Faixa& f, qint64 primeira,
                  qint64 ultima, std::vector<qint64>& linhas);
    void espalhaQualidades(int cabecas, qint64 lote);
    double classe(qint64 empresa, qint64 especie, double pesoTotal);
    qint64 insere(const LoteGeracao& l, const ParametrosGeracao& p, int numero, const Cabeca& k);

    db::Connection& c_;
    FonteAleatoria& r_;
    std::vector<qint64> criadas_;
};

// The first active class of the species and company whose weight range holds
// `pesoTotal` (both halves); Null when none.
db::Value ClassePorPeso(db::Connection& c, qint64 empresa, const db::Value& especie, double pesoTotal);

// The refusal when the heads go beyond the lot's expected heads.
QString MensagemCabecasExcedidas();

}  // namespace korva::purchase::weighings
