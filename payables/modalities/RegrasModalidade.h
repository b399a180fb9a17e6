#pragma once
// The rules every payment modality row meets, whichever window posts it: the
// defaults of a new row, what is left to place of the title's value, and the
// save rules in their order. They work on the row through LinhaModalidade, so
// they run over a dataset's edit buffer or over a plain map in tests.
#include <QDate>
#include <QString>
#include <optional>

#include "core/Money.h"
#include "db/Value.h"
#include "modalities/Recusa.h"

namespace korva::payables {

class LinhaModalidade {
public:
    virtual ~LinhaModalidade() = default;
    virtual korva::db::Value valor(const QString& coluna) const = 0;
    virtual void define(const QString& coluna, const korva::db::Value& v) = 0;

    QString texto(const QString& coluna) const;  // "" for Null
    bool nulo(const QString& coluna) const { return valor(coluna).isNull(); }
    // Null, or text that is blank after trimming.
    bool vazio(const QString& coluna) const { return texto(coluna).trimmed().isEmpty(); }
    double numero(const QString& coluna) const;  // 0 for Null or non-numeric text
    korva::Money dinheiro(const QString& coluna) const;
};

// What the save rules need besides the row.
struct ContextoGravacao {
    bool insercao = false;
    korva::Money valorAntigo;  // VALOR as read, for a row being changed
    // Totals of the title's rows (the totals query, re-read for the save).
    korva::Money valorTotal;
    korva::Money valorModalidadeBaixada;
    // The title's amounts.
    korva::Money valorTitulo;
    korva::Money valorAberto;
    korva::Money valorAtualizado;
    korva::Money valorLiquido;
    bool validarCnpjCpf = false;  // setting validar_cnpj_cpf = 1
    bool leiauteCnab240 = false;  // the window's bank layout is "CNAB 240"
};

// The favoured party's CPF/CNPJ check (only with the setting on, and only
// when name or document is filled).
std::optional<Recusa> ValidaFavorecido(const LinhaModalidade& linha, bool validarCnpjCpf);

// The save rules in their order. The row may be changed on the way (PIX
// account type widened, Bradesco slip digits, default slip bank, cleared
// columns); a refusal leaves the changes made before it.
std::optional<Recusa> RegrasAntesGravar(LinhaModalidade& linha, const ContextoGravacao& c);
// The same in its two parts, for a caller that writes its layout grid back
// into the row in between: the favoured-party and PIX checks of the bank,
// then the amounts and the bank rules.
std::optional<Recusa> RegrasFavorecidoPix(LinhaModalidade& linha, bool validarCnpjCpf);
std::optional<Recusa> RegrasValorBanco(LinhaModalidade& linha, const ContextoGravacao& c);

// Defaults of a new row: key, title, form "01", zeros, currency 1, the value
// left to place and the supplier's account type ("2" or else "1").
struct DefaultsNovaLinha {
    double id = 0;
    double sequencialTitulo = 0;
    korva::Money valorAtualizado;
    korva::Money valorTotal;
    korva::Money valorModalidadeBaixada;
    QString tipoContaFornecedor;  // "" when the supplier has no row
};
void AplicaDefaultsNovaLinha(LinhaModalidade& linha, const DefaultsNovaLinha& d);

// Value of the title still free for modalities: (updated − paid without a
// modality) − (placed − rejected). The add button is enabled only above 0.
korva::Money ValorDisponivel(korva::Money atualizado, korva::Money pagoSemModalidade, korva::Money lancado,
                             korva::Money rejeitado);

// After the rows of a title open, while the title is not settled: the
// portfolio value to store (none when nothing changes) and whether the title
// is saved with its modality flag raised (only when it has no rows yet).
struct CarteiraTitulo {
    korva::Money valorCarteira;
    bool atualizaModalidade = false;
};
std::optional<CarteiraTitulo> CarteiraAposAbrir(bool baixado, bool temLinhas, korva::Money atualizado,
                                                korva::Money pagoSemModalidade, korva::Money disponivel);

}  // namespace korva::payables
