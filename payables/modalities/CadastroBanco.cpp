/*
 * Applies the bank register's rules straight to the database and to the modality row, and talks to
 * the user through message boxes. Layout work hangs on a bank's default barcode type:
 * TipoLeiauteBanco finds or creates it, and CopiaLeiauteBanco replaces the rows stored under it.
 * The supplier-bank functions change only the row they are given and take the name look-up as a
 * parameter, so they need no database themselves. Refusals reach the caller as a returned Recusa,
 * an Erro or an Abort raised after its message was shown. Checks and questions come before writes,
 * and audit rows after them.
 */
#include "modalities/CadastroBanco.h"

#include "db/Connection.h"
#include "db/EngineAccess.h"
#include "db/SqlTranslator.h"
#include "forms/DireitosEscrita.h"
#include "frame/Excecoes.h"
#include "modalities/ChavePix.h"
#include "modalities/DadosModalidade.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::db::Value;

namespace {

korva::db::Connection& con() { return korva::frame::ConexaoDataBase(); }

korva::ui::Button pergunta(const QString& texto, korva::ui::Icon icone = korva::ui::Icon::Question) {
    korva::ui::Message m;
    m.text = texto;
    m.icon = icone;
    m.buttons = {korva::ui::Button::Yes, korva::ui::Button::No};
    return korva::ui::service().message(m);
}

void aviso(const QString& texto, korva::ui::Icon icone) {
    korva::ui::Message m;
    m.text = texto;
    m.icon = icone;
    korva::ui::service().message(m);
}

// The kinds ticked, as the layout rows number them (0 barcode, 1 typeable line).
QList<int> tipos(const CopiaLeiaute& c) {
    QList<int> t;
    if (c.codigoBarras) t << 0;
    if (c.linhaDigitavel) t << 1;
    return t;
}

// Counts the layout rows of one kind under a barcode type. The copy uses it twice: on the source,
// to drop a kind that has no rows, and on the destination, to know whether something would be
// overwritten.
int contaLinhas(double tipoCodBar, int tipo) {
    return static_cast<int>(con()
                                .queryValue("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :T "
                                            "AND TIPO = :K",
                                            {{"T", tipoCodBar}, {"K", tipo}})
                                .toInt());
}

// Empty text counts as not numeric, so a blank agency or account is refused along with one holding
// letters.
bool soDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar ch : s)
        if (!ch.isDigit()) return false;
    return true;
}

}  // namespace

const std::vector<QString>& ColunasChequeBanco() {
    static const std::vector<QString> c{"QUANTIDADE_LINHAS",
                                        "LARGURA",
                                        "IMPRESSAO_OITAVOS",
                                        "LINHA_VALOR",
                                        "COLUNA_VALOR",
                                        "LINHA_EXTENSO1",
                                        "COLUNA_EXTENSO1",
                                        "LINHA_EXTENSO2",
                                        "COLUNA_EXTENSO2",
                                        "LINHA_NOMINAL",
                                        "COLUNA_NOMINAL",
                                        "LINHA_DATA",
                                        "COLUNA_DATA",
                                        "LINHA_ANO",
                                        "COLUNA_ANO",
                                        "COLUNA_VALOR_CHEQUE2",
                                        "COLUNA_EXTENSO1_CHEQUE2",
                                        "COLUNA_EXTENSO2_CHEQUE2",
                                        "COLUNA_NOMINAL_CHEQUE2",
                                        "COLUNA_DATA_CHEQUE2",
                                        "COLUNA_ANO_CHEQUE2",
                                        "COLUNA_VALOR_CHEQUE3",
                                        "COLUNA_EXTENSO1_CHEQUE3",
                                        "COLUNA_EXTENSO2_CHEQUE3",
                                        "COLUNA_NOMINAL_CHEQUE3",
                                        "COLUNA_DATA_CHEQUE3",
                                        "COLUNA_ANO_CHEQUE3"};
    return c;
}

// Fills only columns that are null, so a value already typed stays, a typed 0 included.
void AplicaPadroesNovoBanco(LinhaModalidade& banco) {
    for (const auto& c : ColunasChequeBanco())
        if (banco.nulo(c)) banco.define(c, Value(0));
    if (banco.nulo(QStringLiteral("QUANTIDADE_CHEQUES"))) banco.define(QStringLiteral("QUANTIDADE_CHEQUES"), Value(1));
}

std::optional<double> ContaPadraoBanco(double banco, const QString& numeroConta) {
    auto cur = con().query(
        "Select c.sequencial_conta_corrente from KORVA_FIN.conta_corrente c, KORVA_FIN.agencia a Where "
        "a.sequencial_agencia = c.sequencial_agencia and a.codigo_banco = :banco and c.numero_conta = :conta",
        {{"banco", banco}, {"conta", numeroConta.trimmed()}});
    // The loop goes on after the first match only to find out whether there is a second one. An
    // account number is unique at most within an agency here, so two agencies of the bank may both
    // return a row, and the choice is then refused rather than made by row order.
    std::optional<double> achada;
    while (cur.next()) {
        if (achada)
            throw korva::frame::Erro(
                QStringLiteral("Há mais de uma conta corrente com o número %1 nas agências do banco! "
                               "Por favor, verifique!")
                    .arg(numeroConta.trimmed()));
        achada = cur.value(0).toDouble();
    }
    return achada;
}

// The account reaches its bank through the agency, with the same join and the same trimming as
// ContaPadraoBanco, so both look for the same account.
QString NomeContaBanco(double banco, const QString& numeroConta) {
    return con()
        .queryValue(
            "Select c.nome from KORVA_FIN.conta_corrente c, KORVA_FIN.agencia a Where a.sequencial_agencia = "
            "c.sequencial_agencia and a.codigo_banco = :banco and c.numero_conta = :conta",
            {{"banco", banco}, {"conta", numeroConta.trimmed()}})
        .toQString();
}

// Despite reading like a look-up, this may insert a row. The new id is the highest one plus 1:
// with 12 as the highest it is 13, and on an empty table NVL turns the null maximum into 0 and the
// id is 1. It neither opens nor commits a transaction, so the caller decides how long the new type
// lasts; CopiaLeiauteBanco calls it inside its own.
double TipoLeiauteBanco(double banco) {
    const double t = TipoCodBarPadrao(banco);
    if (t > 0) return t;
    const double novo =
        con().queryValue("SELECT NVL(MAX(ID_TIPO_CODBAR), 0) + 1 FROM KORVA_FIN.TIPO_CODBAR").toDouble();
    con().execute(
        "INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (:T, "
        ":B, 'Padrão do banco', 1)",
        {{"T", novo}, {"B", banco}});
    return novo;
}

int ProximaOrdemLeiaute() {
    // Over every bank's rows, so orders never repeat across banks.
    const Value v = con().queryValue("Select max(ordem) + 1 ordem from KORVA_FIN.Config_Boleto");
    // The maximum over no rows is null, and null + 1 stays null, which is how the first row gets
    // 0. With 41 as the largest order the result is 42.
    return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

// The names come from the table's own catalogue at each call, so a column added to the table
// becomes usable in a layout without a change here. They are upper-cased because
// CampoLeiauteValido compares them exactly.
QStringList CamposLeiaute() {
    QStringList r;
    const auto flat = korva::db::Catalog::flatten("KORVA_FIN", "TITULO_PAGAR_MODALIDADE");
    for (const auto& c : korva::db::engine::columns(con(), "main", flat)) r << QString::fromStdString(c.name).toUpper();
    r.sort();
    return r;
}

bool CampoLeiauteValido(const QString& nome) {
    const QString n = nome.trimmed().toUpper();
    return !n.isEmpty() && CamposLeiaute().contains(n);
}

// The argument is a copy because the function unticks kinds that the source lacks. Everything up
// to the transaction only reads and asks, so an Abort or a "No" there leaves the database as it
// was. A false result means the user declined or nothing was left to copy; refusals raise Abort
// instead.
bool CopiaLeiauteBanco(CopiaLeiaute c) {
    using korva::ui::Button;
    if (c.destino == c.origem) {
        aviso(QStringLiteral("Não é permitido fazer a copia para o mesmo banco!"), korva::ui::Icon::Error);
        throw korva::Abort();
    }
    // Replacing a layout deletes the old rows and inserts new ones, so lacking either right is
    // enough to refuse.
    const auto direitos = korva::frame::LeDireitosEscrita();
    if (direitos.NO_Insert || direitos.NO_Delete) {
        aviso(QStringLiteral("Usuário sem permissão para gravar a configuração do boleto!"), korva::ui::Icon::Error);
        throw korva::Abort();
    }
    // NomeBanco also gives "" when the query itself fails, so a database error at this point is
    // reported as a bank not found.
    if (NomeBanco(c.destino).isEmpty()) {
        aviso(QStringLiteral("Banco Destino não Localizado! Por favor, verifique!"), korva::ui::Icon::Error);
        throw korva::Abort();
    }
    // The source is only looked up, not passed to TipoLeiauteBanco, so a source bank without a
    // type does not get one created as a side effect.
    const double origem = TipoCodBarPadrao(c.origem);
    if (c.codigoBarras && contaLinhas(origem, 0) == 0) {
        if (pergunta(QStringLiteral("O Banco Origem não possui configurações para Código de Barras! Deseja continuar "
                                    "mesmo assim?")) != Button::Yes)
            return false;
        // Going on means leaving this kind out. If it stayed ticked, the delete below would clear
        // the destination's rows of this kind and put nothing in their place.
        c.codigoBarras = false;
    }
    if (c.linhaDigitavel && contaLinhas(origem, 1) == 0) {
        if (pergunta(QStringLiteral("O Banco Origem não possui configurações para Linha Digitável! Deseja continuar "
                                    "mesmo assim?")) != Button::Yes)
            return false;
        c.linhaDigitavel = false;
    }
    const QList<int> kinds = tipos(c);
    // With nothing left to copy, nothing of the destination is touched.
    if (kinds.isEmpty()) {
        aviso(QStringLiteral("Nenhuma configuração foi copiada."), korva::ui::Icon::Information);
        return false;
    }
    // Again a plain look-up: the destination's type must not be created before the user has
    // agreed. Rows are added up over the chosen kinds only, so 5 barcode rows and 3 typeable ones
    // give 8 and a single question, while rows of a kind not being copied raise none.
    const double destinoExistente = TipoCodBarPadrao(c.destino);
    int existentes = 0;
    if (destinoExistente > 0)
        for (int k : kinds) existentes += contaLinhas(destinoExistente, k);
    if (existentes > 0 &&
        pergunta(QStringLiteral("O Banco Destino já possui configurações! Deseja regravá-las?")) != Button::Yes)
        return false;

    auto& db = con();
    db.startTransaction();
    try {
        // Called after startTransaction so that a type created for the destination disappears with
        // the rollback if a later step fails.
        const double destino = TipoLeiauteBanco(c.destino);
        // 99 stands for both kinds. In the two statements below, decode then returns the column
        // itself, so the condition compares tipo with tipo and holds for both; with 0 or 1 it
        // returns the parameter and only that kind matches.
        const int tipo = kinds.size() == 2 ? 99 : kinds.front();
        db.execute(
            "DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :destino AND TIPO = "
            "decode(:tipo,99,tipo,:tipo)",
            {{"destino", destino}, {"tipo", tipo}});
        auto fonte = db.query(
            "select * from KORVA_FIN.CONFIG_BOLETO\nwhere id_tipo_codbar = :origem\nand tipo = "
            "decode(:tipo,99,tipo,:tipo)\norder by tipo, ordem",
            {{"origem", origem}, {"tipo", tipo}});
        struct Linha {
            Value ordem, campo, posicao, tamanho, descricao, tipo;
        };
        // The source rows are read to the end before the first insert, because the inserts go into
        // the table the cursor is reading from.
        std::vector<Linha> linhas;
        while (fonte.next())
            linhas.push_back({fonte.value("ORDEM"), fonte.value("NOME_CAMPO"), fonte.value("POSICAO"),
                              fonte.value("TAMANHO"), fonte.value("DESCRICAO"), fonte.value("TIPO")});
        for (const auto& l : linhas) {
            // Each copied row needs an id of its own from the sequence; apart from the id and the
            // barcode type, its fields are those of the source row.
            const double id = korva::frame::ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO"));
            db.execute(
                "INSERT INTO KORVA_FIN.CONFIG_BOLETO(ID_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, NOME_CAMPO, POSICAO, "
                "TAMANHO, DESCRICAO, TIPO) VALUES (:id, :destino, :ordem, :campo, :posicao, :tamanho, :descricao, "
                ":tipo)",
                {{"id", id},
                 {"destino", destino},
                 {"ordem", l.ordem},
                 {"campo", l.campo},
                 {"posicao", l.posicao},
                 {"tamanho", l.tamanho},
                 {"descricao", l.descricao},
                 {"tipo", l.tipo}});
        }
        db.commit();
    } catch (...) {
        // Undoes the delete, the inserts and a newly created type together, so the destination
        // keeps its former layout. The error then goes on to the caller.
        db.rollback();
        throw;
    }
    korva::frame::GravaLogAuditoria(
        QStringLiteral("Cópia da configuração do boleto: banco %1 para banco %2; tipos: %3")
            .arg(c.origem)
            .arg(c.destino)
            .arg(kinds.size() == 2 ? QStringLiteral("todos") : QString::number(kinds.front())),
        QStringLiteral("INSERT"), QStringLiteral("TF_BancoCopiaConfigBoleto"));
    aviso(QStringLiteral("Copia Efetuada!"), korva::ui::Icon::Information);
    return true;
}

// A database error is turned into the same "" as a missing bank, so callers cannot tell the two
// apart. The code is searched as text: 341.0 becomes "341".
QString NomeBanco(double banco) {
    try {
        return korva::frame::BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                        QStringLiteral("CODIGO_BANCO"), {}, Value(QString::number(banco)))
            .toQString();
    } catch (const korva::db::DbError&) {
        return {};
    }
}

// Unlike NomeBanco, this lets database errors through. Trimming makes a layout of blanks count as
// none.
QString LeiautePagamentoBanco(double banco) {
    return korva::frame::BuscaValor(
               QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"), QStringLiteral("CODIGO_BANCO"),
               QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL "), Value(QString::number(banco)))
        .toQString()
        .trimmed();
}

// The suffix must match exactly, case included; one that is not listed falls to variant C.
VarianteBancoCredito VarianteCredito(const QString& sufixo) {
    if (sufixo == QLatin1String("BB")) return VarianteBancoCredito::B;
    if (sufixo == QLatin1String("Bradesco")) return VarianteBancoCredito::D;
    for (const char* s : {"Sicoob", "Banrisul", "Safra", "Sofisa"})
        if (sufixo == QLatin1String(s)) return VarianteBancoCredito::E;
    for (const char* s : {"PagFor", "HSBC"})
        if (sufixo == QLatin1String(s)) return VarianteBancoCredito::A;
    return VarianteBancoCredito::C;
}

void BancoFornecedorNaSaidaPagador(LinhaModalidade& linha, bool insercao, std::optional<double> salvo,
                                   const std::function<QString(double)>& nome) {
    const QString coluna = QStringLiteral("CODIGO_BANCO_FORNECEDOR");
    if (!salvo) return;
    // An edited row whose bank is 341 goes back to a saved 237, while a new row keeps its 341 and
    // takes 237 only if its bank is null.
    const bool toma = insercao ? linha.nulo(coluna) : linha.nulo(coluna) || linha.numero(coluna) != *salvo;
    if (toma) linha.define(coluna, Value(*salvo));
    // Looked up after the assignment above, so the name belongs to the bank the row now holds. It
    // is written only when it differs, which avoids touching an unchanged row, and an unknown bank
    // stores null.
    const QString n = nome(linha.numero(coluna));
    if (linha.texto(QStringLiteral("BANCO_CREDITO")) != n)
        linha.define(QStringLiteral("BANCO_CREDITO"), n.isEmpty() ? Value() : Value(n));
}

// Expects the row to hold the bank just typed already. A nullopt result accepts the exit; a Recusa
// comes after BANCO_CREDITO has been updated, so a refused bank has also lost its old name.
std::optional<Recusa> SaidaBancoCredito(VarianteBancoCredito v, LinhaModalidade& linha, const QString& textoEdit,
                                        const std::function<QString(double)>& nome) {
    const QString credito = QStringLiteral("BANCO_CREDITO");
    const QString coluna = QStringLiteral("CODIGO_BANCO_FORNECEDOR");
    const bool vazio = linha.vazio(coluna);
    const auto define = [&](const QString& n) {
        if (linha.texto(credito) != n) linha.define(credito, n.isEmpty() ? Value() : Value(n));
    };
    switch (v) {
        case VarianteBancoCredito::A:
            define(nome(linha.numero(coluna)));
            return std::nullopt;
        case VarianteBancoCredito::B:
            if (vazio) return std::nullopt;
            define(nome(linha.numero(coluna)));
            // The clearing-house code is emptied for bank 1 only when it holds something, so the
            // row is not changed without need.
            if (linha.numero(coluna) == 1 && !linha.vazio(QStringLiteral("CODIGO_COMPENSACAO")))
                linha.define(QStringLiteral("CODIGO_COMPENSACAO"), Value(QString()));
            return std::nullopt;
        case VarianteBancoCredito::C:
        case VarianteBancoCredito::D: {
            // An empty bank skips the look-up and clears the name. Under D that empty name is
            // refused as well, just like a bank that was not found; C accepts both.
            const QString n = vazio ? QString() : nome(linha.numero(coluna));
            define(n);
            if (v == VarianteBancoCredito::D && n.isEmpty())
                return Recusa{Recusa::Icone::Erro, QStringLiteral("Banco não encontrado. Verifique!")};
            return std::nullopt;
        }
        case VarianteBancoCredito::E: {
            // This variant tests the text in the edit, not the row's value. A blank edit is
            // accepted and the previous name stays.
            if (textoEdit.trimmed().isEmpty()) return std::nullopt;
            const QString n = nome(linha.numero(coluna));
            define(n);
            if (n.isEmpty())
                return Recusa{Recusa::Icone::Erro,
                              QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!")};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// With a type already chosen, "341" in the edit, 341 in the row and 237 as the bank last used, the
// answer is true. Clearing the edit gives false, so the chosen type survives it.
bool TomaTipoCodBarPadrao(const LinhaModalidade& linha, const QString& textoEdit, double novoCodBanco) {
    if (linha.vazio(QStringLiteral("ID_TIPO_CODBAR"))) return true;
    return !textoEdit.trimmed().isEmpty() && linha.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) != novoCodBanco;
}

void AtualizaCadastroFornecedor(const LinhaModalidade& linha, double fornecedor) {
    const QString forma = linha.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    const int banco = static_cast<int>(linha.numero(QStringLiteral("CODIGO_BANCO_MODALIDADE")));
    // Both the bank and the form must match. Form 45 at another bank takes the account branch and
    // writes agency and account instead of a key.
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637) &&
                     (forma == QLatin1String("45") || forma == QLatin1String("47"));
    const QString tipoChave = linha.texto(QStringLiteral("TIPO_CHAVE")).trimmed();
    const QString chave = linha.texto(QStringLiteral("CHAVE_PIX")).trimmed();
    // Ends in an Abort, so the calls below need no return after them.
    const auto nadaAGravar = [](const QString& motivo) {
        aviso(motivo + QStringLiteral(" O cadastro do fornecedor não foi alterado."), korva::ui::Icon::Information);
        throw korva::Abort();
    };
    // A QR-code payment carries no key, and an empty key must not replace the
    // one the supplier already has.
    if (pix && forma == QLatin1String("47"))
        nadaAGravar(QStringLiteral("A modalidade PIX QR-CODE não possui chave PIX."));
    if (pix && chave.isEmpty()) nadaAGravar(QStringLiteral("A chave PIX está vazia."));

    const QString agencia = linha.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).trimmed();
    const QString conta = linha.texto(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).trimmed();
    // The same text is shown in the question and, with its line breaks turned into semicolons,
    // stored in the audit row, so the log holds what the user confirmed.
    QString oQue;
    if (pix)
        oQue = QStringLiteral("Tipo de chave: %1\rChave PIX: %2").arg(tipoChave, chave);
    else
        oQue = QStringLiteral("Banco: %1\rAgência: %2-%3\rConta: %4-%5")
                   .arg(linha.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), agencia,
                        linha.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")), conta,
                        linha.texto(QStringLiteral("DIGITO_CONTA_FORNECEDOR")));
    if (pergunta(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no "
                                "cadastro do fornecedor?\r\r") +
                     oQue,
                 korva::ui::Icon::Information) != korva::ui::Button::Yes)
        return;

    const auto falha = [] {
        aviso(QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!"), korva::ui::Icon::Warning);
        throw korva::Abort();
    };
    try {
        if (korva::frame::LeDireitosEscrita().NO_Update) falha();
        if (pix) {
            // The user first sees what is wrong with the key and then the general warning from
            // falha, which leaves through Abort before the update.
            if (auto r = ValidaChavePix(TipoChavePorCodigo(tipoChave), chave)) {
                korva::ui::Message m;
                m.text = r->texto;
                m.icon = korva::ui::Icon::Error;
                korva::ui::service().message(m);
                falha();
            }
            // Only the two key columns change; the supplier's bank, agency and account stay as
            // they are.
            con().execute(
                "update /*PRG #6018 */ KORVA_MAT.FORNECEDOR set tipo_chave = :tipo_chave, chave_pix = :chave_pix "
                "where codigo_fornecedor = :fornecedor",
                {{"tipo_chave", tipoChave}, {"chave_pix", chave}, {"fornecedor", fornecedor}});
        } else {
            // Agency and account must be numbers; they are stored as typed, so
            // their leading zeros stay.
            if (!soDigitos(agencia) || !soDigitos(conta) || linha.nulo(QStringLiteral("CODIGO_BANCO_FORNECEDOR")))
                falha();
            con().execute(
                "update /*PRG #6018 */ KORVA_MAT.FORNECEDOR set codigo_banco = :banco, codigo_agencia = :agencia, "
                "digito_agencia = :digito_agencia, conta_corrente_fornecedor = :conta, digito_conta_corrente = "
                ":digito_conta where codigo_fornecedor = :fornecedor",
                {{"banco", linha.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))},
                 {"agencia", agencia},
                 {"digito_agencia", linha.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"))},
                 {"conta", conta},
                 {"digito_conta", linha.texto(QStringLiteral("DIGITO_CONTA_FORNECEDOR"))},
                 {"fornecedor", fornecedor}});
        }
    } catch (const korva::Abort&) {
        // An Abort here means falha has already shown its warning, so it is passed on untouched;
        // the handler below would otherwise be able to warn again.
        throw;
    } catch (const std::exception&) {
        // Other errors, such as a failed update, end in the same warning and Abort as a missing
        // right.
        falha();
    }
    korva::frame::GravaLogAuditoria(
        QStringLiteral("Fornecedor: %1; ").arg(fornecedor) + QString(oQue).replace(u'\r', u';'),
        QStringLiteral("UPDATE"), QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade"));
    if (!pix) aviso(QStringLiteral("Dados atualizados!"), korva::ui::Icon::Warning);
}

}  // namespace korva::payables
