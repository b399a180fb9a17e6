// The searches of the modality window's slip and tax sub-tabs: barcode types,
// tax payment codes and the GPS list of the Unibanco tab.
#include <QAbstractButton>
#include <QToolButton>

#include "db/Dataset.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "modalities/AbasBanco.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"

namespace korva::payables {

using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::Pesquisa;

namespace {

// A search of the first dialog: its SQL lines, the result column, word search.
std::optional<Pesquisa> primeiroDialogo(const QString& linhas, int resultado, bool palavra) {
    Pesquisa p;
    p.dialogo = Pesquisa::Global;
    p.sql = linhas;
    p.resultField = resultado;
    p.wordSearch = palavra;
    return p;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::ligaBuscas() {
    // A chosen value goes into the row (as text when asked), then `saida` runs.
    auto grava = [this](const char* coluna, bool comoTexto, std::function<void()> saida) {
        return [this, coluna, comoTexto, saida](const Value& v) {
            auto& q = linha();
            if (q.State() == DatasetState::Browse) q.Edit();
            q.FieldByName(coluna).SetValue(comoTexto ? Value(v.toQString().toStdString()) : v);
            if (saida) saida();
        };
    };
    for (const auto& a : AbasBancos()) {
        // Barcode type of the slip sub-tab, over the supplier bank's types.
        if (const auto c = ControlesBoletoDe(a.sufixo)) {
            auto* b = findChild<QAbstractButton*>(c->pesquisa);
            if (auto* e = controle(c->tipo); e && b)
                korva::frame::LigaBusca(
                    e, b,
                    [this, &a, c = *c] {
                        const auto& banco = linha().FieldByName("CODIGO_BANCO_FORNECEDOR");
                        if (a.banco == 1 && banco.IsNull()) {
                            if (auto* w = controle(c.banco)) w->setFocus();
                            throw korva::Abort();
                        }
                        return primeiroDialogo(
                            QStringLiteral("SELECT /*PRG #6018 */ descricao \"Descrição\", id_tipo_codbar \"Código\" "
                                           "FROM KORVA_FIN.tipo_codbar\n WHERE Codigo_Banco = %1 AND descricao like "
                                           ":wordsearch ")
                                .arg(static_cast<qint64>(banco.AsFloat())),
                            2, true);
                    },
                    grava("ID_TIPO_CODBAR", false, [this, &a, c = *c] { saidaTipoCodBar(a, c); }));
        }
        // Tax payment code of the "Tributo" sub-tab: the search button beside the code edit.
        if (auto* e = controle(EditCodigoPagamento(a.sufixo))) {
            QAbstractButton* b = nullptr;
            for (auto* t : e->parentWidget()->findChildren<QToolButton*>())
                if (t->toolTip() == QStringLiteral("Pesquisa Código de Pagamento")) b = t;
            if (b)
                korva::frame::LigaBusca(
                    e, b,
                    [] {
                        return primeiroDialogo(QStringLiteral("SELECT /*PRG #6018 */ codigo \"Código\", "
                                                              "SUBSTR(descricao, 1, 250) \"Descrição\" FROM "
                                                              "KORVA_RH.PARAMETRO_PAGAMENTO_INSS\n WHERE descricao "
                                                              "Like :WordSearch "),
                                               1, true);
                    },
                    grava("CODIGO_PARAMETRO_PAG_INSS", false, [this] { saidaCodigoPagamento(); }));
        }
    }
    // Unibanco's GPS list: the code (first column) or the document type (third).
    const std::pair<const char*, const char*> gps[] = {{"dbeCodReceitaUnb", "psqCodPagGPSUnb"},
                                                       {"dbeTipoDocUnb", "psqTipoDocUnb"}};
    for (const auto& [edit, botao] : gps) {
        auto* e = controle(QLatin1String(edit));
        auto* b = findChild<QAbstractButton*>(QLatin1String(botao));
        if (!e || !b) continue;
        const bool codigo = qstrcmp(edit, "dbeCodReceitaUnb") == 0;
        korva::frame::LigaBusca(
            e, b, [this, codigo] { return primeiroDialogo(SQL_TipoDocUnb, codigo ? 1 : 3, false); },
            grava(codigo ? "CODIGO_RECEITA_TRIBUTO" : "TIPO_DOCUMENTO", true, nullptr));
    }
}

}  // namespace korva::payables
