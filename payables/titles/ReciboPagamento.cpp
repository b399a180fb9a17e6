/*
 * Produces payment receipts in two steps: LeRecibos reads the company, titles and payments into
 * DadosRecibos, and MontaRecibos lays out a band that is refilled for each receipt just before it
 * prints. Both queries select by list 0 of KORVA.CLAUSULA_IN, so that list must be filled before
 * LeRecibos runs. Layout A makes one receipt per title from the title's own amounts; the other
 * layouts group titles by payee and add up payments, C and D for a single day. Labels are created
 * empty and found again by name, so layout and fill functions must agree on the names. A small
 * dialog asks for the payment date.
 */
#include "titles/ReciboPagamento.h"

#include <QFormLayout>
#include <QLabel>
#include <QMap>
#include <algorithm>
#include <map>

#include "db/Connection.h"
#include "db/Value.h"
#include "format/Extenso.h"
#include "frame/Excecoes.h"
#include "report/Report.h"
#include "report/RowSource.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/ExtendedEditors.h"

namespace korva::payables {

using korva::Money;
using korva::db::Value;
using korva::report::Band;

namespace {

// A null column becomes an invalid QDate, which later code tests with isValid: a title with a null
// DATA_BAIXA counts as not settled.
QDate dia(const Value& v) { return v.isNull() ? QDate() : v.toDateTime().toQDateTime().date(); }
QString texto(const Value& v) { return v.isNull() ? QString() : v.toQString().trimmed(); }
Money dinheiro(const Value& v) { return v.isNull() ? Money() : v.toMoney(); }
// Ties go to the even digit, so 2.125 is rounded to 2.12 and 2.135 to 2.14.
QString reais(Money m) { return QString::fromStdString(m.roundHalfEven(2).format(2, true)); }

// Works on the digits alone, so stored punctuation does not matter: 12345678000195 becomes
// 12.345.678/0001-95 and 12345678901 becomes 123.456.789-01. Any other length, or 14 digits for
// person type F, returns the text exactly as it came.
QString documento(const QString& cgc, const QString& tipoPessoa) {
    QString d;
    for (QChar c : cgc)
        if (c.isDigit()) d += c;
    if (d.size() == 14 && tipoPessoa != QLatin1String("F"))
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11) return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return cgc;
}

QString comDigito(const QString& numero, const QString& digito) {
    return digito.isEmpty() ? numero : numero + QLatin1Char('-') + digito;
}

// The titles of list 0 the user may see, with their payee.
const char* const kSqlTitulos =
    "SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,\n"
    "  T.OBSERVACAO, NVL(T.VALOR, 0) VALOR, NVL(T.MULTA, 0) + NVL(T.VALOR_JUROS, 0) ACRESCIMOS,\n"
    "  NVL(T.DESCONTO, 0) + NVL(T.ABATIMENTO, 0) DESCONTOS, T.DATA_BAIXA,\n"
    "  DECODE(NVL(T.CODIGO_CLIENTE, 0), 0, 'F' || T.CODIGO_FORNECEDOR, 'C' || T.CODIGO_CLIENTE) PAGADOR,\n"
    "  NVL(CL.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME, NVL(CL.CGC, F.CGC) CGC, NVL(CL.TIPO_PESSOA, F.TIPO_PESSOA) "
    "TIPO_PESSOA,\n"
    "  NVL(CL.ENDERECO, F.ENDERECO) ENDERECO, CI.DESCRICAO CIDADE, CI.UF, NVL(CL.FONE, F.FONE) FONE,\n"
    "  F.CODIGO_BANCO, F.CODIGO_AGENCIA, F.DIGITO_AGENCIA, F.CONTA_CORRENTE_FORNECEDOR CONTA,\n"
    "  F.DIGITO_CONTA_CORRENTE\n"
    "FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = NVL(CL.CODIGO_CIDADE, F.CODIGO_CIDADE)\n"
    "WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "  AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)\n"
    "ORDER BY 11, 10, T.DATA_EMISSAO, T.NUMERO_TITULO";

// The net payments of those titles (reversals count negative; payments still
// awaiting approval do not count), with their write-off kind and bank.
const char* const kSqlPagamentos =
    "SELECT /*PRG #4044*/ P.SEQUENCIAL_TITULO_PAGAR, P.DATA_PAGAMENTO DATA,\n"
    "  DECODE(NVL(P.ESTORNO, 0), 0, 1, -1) * (NVL(P.VALOR_BRUTO, 0) + NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0) -\n"
    "    NVL(P.DESCONTO1, 0) - NVL(P.DESCONTO2, 0)) VALOR,\n"
    "  P.CODIGO_TIPO_BAIXA, TB.DESCRICAO, NVL(TB.PAGAR, 0) PAGAR, TB.TIPO, P.ESPECIE, P.DOCUMENTO, P.CODIGO_BANCO,\n"
    "  B.NOME NOME_BANCO, 'T' ORIGEM, P.ID_PAGAMENTO_TITULO ID\n"
    "FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
    "  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
    "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = P.CODIGO_BANCO\n"
    "WHERE P.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "  AND NVL(P.SITUACAO, 'A') <> 'P'\n"
    "UNION ALL\n"
    "SELECT PF.SEQUENCIAL_TITULO_PAGAR, PF.DATA, NVL(PF.VALOR_LIQUIDO, 0), PF.CODIGO_TIPO_BAIXA, TB.DESCRICAO,\n"
    "  NVL(TB.PAGAR, 0), TB.TIPO, PF.ESPECIE, PF.DOCUMENTO, PF.CODIGO_BANCO, B.NOME, 'F', PF.ID_PAGAMENTO_FATURA\n"
    "FROM KORVA_FIN.PAGAMENTO_FATURA PF\n"
    "  LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA\n"
    "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = PF.CODIGO_BANCO\n"
    "WHERE PF.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)\n"
    "ORDER BY 2, 1, 13";

// One payment row from either half of the union. The amount is already net and already signed by
// the query, so callers just add it up.
struct Pagamento {
    double titulo = 0;
    QDate data;
    Money valor;
    int tipoBaixa = 0;
    QString descricao, especie, documento, banco, nomeBanco;
    bool pagador = false;  // a write-off that pays (PAGAR 1, kind B, C or D)
    // Set for rows from PAGAMENTO_FATURA; the payment line of such a row states its own amount
    // even when it stands alone.
    bool fatura = false;
};

struct Titulo {
    // Key into the payment map of LeRecibos. Both queries convert SEQUENCIAL_TITULO_PAGAR to
    // double in the same way, so equal numbers meet.
    double chave = 0;
    QString numero, observacao;
    QDate emissao, vencimento, baixa;
    Money valor, acrescimos, descontos;
};

EmpresaRecibo leEmpresa(double empresa) {
    EmpresaRecibo e;
    auto c = korva::frame::ConexaoDataBase().query(
        "SELECT /*PRG #4043*/ E.RAZAO_SOCIAL, E.ENDERECO, E.NUMERO, E.CEP, CI.DESCRICAO CIDADE, E.UF, E.FAX, E.FONE, "
        "E.CGC, E.TIPO_PESSOA, E.INSCRICAO_ESTADUAL FROM "
        "KORVA_FIS.EMPRESA E LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = E.CODIGO_CIDADE WHERE "
        "E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", empresa}});
    // An unknown company gives an empty record rather than an error, and the receipts are still
    // produced with blank company data.
    if (!c.next()) return e;
    e.razao = texto(c.value("RAZAO_SOCIAL"));
    // Takes the list by value so that empty parts can be removed before joining. A street without
    // a number gives just the street, with no trailing separator.
    const auto junta = [](QStringList partes, const QString& sep) {
        partes.removeAll(QString());
        return partes.join(sep);
    };
    e.filial = junta({texto(c.value("ENDERECO")), texto(c.value("NUMERO"))}, QStringLiteral(" "));
    e.cidade = texto(c.value("CIDADE"));
    e.endereco = junta({e.cidade, texto(c.value("CEP"))}, QStringLiteral("-"));
    const QString uf = texto(c.value("UF"));
    e.cidadeUf = uf.isEmpty() ? e.cidade : e.cidade + QStringLiteral(" - ") + uf;
    // The fax number comes first and the phone is the fallback; the receipt prints the result
    // under a shared caption.
    e.fone = texto(c.value("FAX"));
    if (e.fone.isEmpty()) e.fone = texto(c.value("FONE"));
    e.cnpj = documento(texto(c.value("CGC")), texto(c.value("TIPO_PESSOA")));
    e.inscricao = texto(c.value("INSCRICAO_ESTADUAL"));
    return e;
}

// Pads and also cuts, so the result has exactly n characters. Layout F relies on this to line up
// its columns in a fixed-width font.
QString padded(const QString& s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); }

}  // namespace

LayoutRecibo LayoutReciboDe(const QString& configuracao) {
    static const QMap<QString, LayoutRecibo> layouts{{"LAYOUT_B", LayoutRecibo::B},
                                                     {"LAYOUT_C", LayoutRecibo::C},
                                                     {"LAYOUT_D", LayoutRecibo::D},
                                                     {"LAYOUT_E", LayoutRecibo::E},
                                                     {"LAYOUT_F", LayoutRecibo::F}};
    // Spaces and case are ignored, so " layout_c " selects C. Empty or unknown text falls back to
    // A.
    return layouts.value(configuracao.trimmed().toUpper(), LayoutRecibo::A);
}

// These two layouts need a payment date: without one, LeRecibos finds no title paid on the day and
// returns no receipts.
bool ReciboPorData(LayoutRecibo l) { return l == LayoutRecibo::C || l == LayoutRecibo::D; }

QString DataPorExtenso(const QDate& d) {
    static const char* const meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                        "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // The check has to come before the array access, because an invalid date has month 0 and would
    // index -1. March, month 3, reads entry 2.
    if (!d.isValid()) return {};
    return QStringLiteral("%1 de %2 de %3").arg(d.day()).arg(QString::fromUtf8(meses[d.month() - 1])).arg(d.year());
}

std::optional<QDate> DataRecibo(const QDate& informada, const QDate& hoje) {
    // Accepts dates from the start of 1970 up to 3650 days after hoje, both ends included.
    // Anything else, an invalid date too, gives nullopt.
    if (!informada.isValid() || informada < QDate(1970, 1, 1) || informada > hoje.addDays(3650)) return std::nullopt;
    return informada;
}

QString ReferenciaPagamento(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento) {
    if (qtdBaixas <= 0) return {};
    // The title counts as settled by this payment when its write-off date equals the payment date.
    // Then one payment gives "total" and three give "final"; with a different or missing write-off
    // date the text is "parcial", whatever the count.
    const bool quita = dataBaixa.isValid() && dataBaixa == dataPagamento;
    if (!quita) return QStringLiteral("referente ao pagamento parcial do(s):");
    return qtdBaixas == 1 ? QStringLiteral("referente ao pagamento total do(s):")
                          : QStringLiteral("referente ao pagamento final do(s):");
}

DadosRecibos LeRecibos(LayoutRecibo layout, double empresa, std::optional<QDate> data, const QDate& hoje) {
    DadosRecibos d;
    d.layout = layout;
    d.empresa = leEmpresa(empresa);
    d.emissao = DataPorExtenso(data.value_or(hoje));
    auto& conexao = korva::frame::ConexaoDataBase();

    // Payments are read first and grouped by title, so the title loop can look them up without a
    // query per title. Within a title they keep the date order of the query.
    std::map<double, std::vector<Pagamento>> pagamentos;
    for (auto c = conexao.query(kSqlPagamentos); c.next();) {
        Pagamento p;
        p.titulo = c.value("SEQUENCIAL_TITULO_PAGAR").toDouble();
        p.data = dia(c.value("DATA"));
        p.valor = dinheiro(c.value("VALOR"));
        p.tipoBaixa =
            static_cast<int>(c.value("CODIGO_TIPO_BAIXA").isNull() ? 0 : c.value("CODIGO_TIPO_BAIXA").toDouble());
        p.descricao = texto(c.value("DESCRICAO"));
        p.especie = texto(c.value("ESPECIE"));
        p.documento = texto(c.value("DOCUMENTO"));
        p.banco = texto(c.value("CODIGO_BANCO"));
        p.nomeBanco = texto(c.value("NOME_BANCO"));
        const QString tipo = texto(c.value("TIPO"));
        // Both conditions are needed: a write-off of kind B whose PAGAR is 0 does not count as a
        // paying one. Layouts C and D use this flag; the others add up all payments of the title.
        p.pagador = c.value("PAGAR").toDouble() == 1 &&
                    (tipo == QLatin1String("B") || tipo == QLatin1String("C") || tipo == QLatin1String("D"));
        p.fatura = texto(c.value("ORIGEM")) == QLatin1String("F");
        pagamentos[p.titulo].push_back(p);
    }

    // The payee's rows come together (the query orders by payee).
    struct Grupo {
        Recibo recibo;
        std::vector<Titulo> titulos;
    };
    std::vector<Grupo> grupos;
    QString ultimo;
    for (auto c = conexao.query(kSqlTitulos); c.next();) {
        const QString pagador = texto(c.value("PAGADOR"));
        // Comparing with the previous row is enough because the query sorts by name and then by
        // PAGADOR. The F or C prefix of that code keeps a supplier and a client with the same
        // number apart. Changing the sort order would split a payee into several receipts.
        if (grupos.empty() || pagador != ultimo) {
            ultimo = pagador;
            Recibo r;
            // Payee data is taken from the first row of the group; later rows add just their
            // title.
            r.nome = texto(c.value("NOME"));
            r.endereco = texto(c.value("ENDERECO"));
            r.cidade = texto(c.value("CIDADE"));
            r.uf = texto(c.value("UF"));
            r.documento = documento(texto(c.value("CGC")), texto(c.value("TIPO_PESSOA")));
            r.fone = texto(c.value("FONE"));
            r.banco = texto(c.value("CODIGO_BANCO"));
            r.agencia = comDigito(texto(c.value("CODIGO_AGENCIA")), texto(c.value("DIGITO_AGENCIA")));
            r.conta = comDigito(texto(c.value("CONTA")), texto(c.value("DIGITO_CONTA_CORRENTE")));
            grupos.push_back({r, {}});
        }
        Titulo t;
        t.chave = c.value("SEQUENCIAL_TITULO_PAGAR").toDouble();
        t.numero = texto(c.value("NUMERO_TITULO"));
        t.observacao = texto(c.value("OBSERVACAO"));
        t.emissao = dia(c.value("DATA_EMISSAO"));
        t.vencimento = dia(c.value("DATA_VENCIMENTO"));
        t.baixa = dia(c.value("DATA_BAIXA"));
        t.valor = dinheiro(c.value("VALOR"));
        t.acrescimos = dinheiro(c.value("ACRESCIMOS"));
        t.descontos = dinheiro(c.value("DESCONTOS"));
        grupos.back().titulos.push_back(t);
    }

    // Skips empty values, so the joined text has no stray separators. As a result the lists of
    // numbers, dates and notes may differ in length and do not match by position.
    const auto lista = [](const std::vector<Titulo>& ts, auto campo) {
        QStringList l;
        for (const auto& t : ts) {
            const QString v = campo(t);
            if (!v.isEmpty()) l << v;
        }
        return l;
    };
    // An invalid date formats as an empty string, which lista then drops.
    const auto dma = [](const QDate& x) { return x.toString(QStringLiteral("dd/MM/yyyy")); };

    if (layout == LayoutRecibo::A) {
        // One receipt per title, whatever was paid.
        for (const auto& g : grupos)
            for (const auto& t : g.titulos) {
                // Copies the payee data, since several titles may share one group, and then adds
                // the amounts of this title.
                Recibo r = g.recibo;
                r.titulos = t.numero;
                r.valorTitulo = t.valor;
                r.acrescimos = t.acrescimos;
                r.descontos = t.descontos;
                // For a title of 100.00 with 5.00 of additions and 2.00 of discounts this gives
                // 103.00.
                r.valor = t.valor + t.acrescimos - t.descontos;
                // In this layout the field holds a single written-out date, which preencheA prints
                // after the company's city. The other layouts store a list of dd/MM/yyyy dates
                // here.
                r.vencimentos = DataPorExtenso(t.vencimento);
                d.recibos.push_back(r);
            }
        return d;
    }

    for (auto& g : grupos) {
        Recibo& r = g.recibo;
        std::vector<Titulo> titulos;
        std::vector<Pagamento> listados;
        Money total;
        for (const auto& t : g.titulos) {
            // The index operator adds an empty vector for a title without payments, so the loops
            // below simply find nothing.
            const auto& ps = pagamentos[t.chave];
            if (ReciboPorData(layout)) {
                std::vector<Pagamento> doDia;
                // Counts the paying write-offs of the title on all dates, while doDia keeps just
                // those of the requested day. The full count is what separates a total from a
                // final payment in ReferenciaPagamento.
                int qtdBaixas = 0;
                for (const auto& p : ps) {
                    if (p.pagador) ++qtdBaixas;
                    if (p.pagador && data && p.data == *data) doDia.push_back(p);
                }
                // Looks at any payment of the day, not just the paying kinds. A title can
                // therefore be listed while adding nothing to the total or to the payment lines.
                const bool pagoNoDia =
                    data && std::any_of(ps.begin(), ps.end(), [&](const Pagamento& p) { return p.data == *data; });
                if (!pagoNoDia) continue;
                // The first title with a paying write-off that day sets the wording for the whole
                // receipt; later titles do not change it.
                if (r.referencia.isEmpty() && !doDia.empty())
                    r.referencia = ReferenciaPagamento(qtdBaixas, t.baixa, *data);
                for (const auto& p : doDia) {
                    QString linha =
                        p.tipoBaixa == 29
                            ? p.descricao + QStringLiteral(" do Banco ") + p.banco + QStringLiteral(" - ") + p.nomeBanco
                            : p.descricao + QStringLiteral(" Nº ") + p.documento + QStringLiteral(" do Banco ") +
                                  p.banco + QStringLiteral(" - ") + p.nomeBanco;
                    // A single payment equals the title's share of the total, so its amount is
                    // left out. With two payments that day, or an invoice payment, each line
                    // carries its own amount.
                    if (doDia.size() > 1 || p.fatura) linha += QStringLiteral(" no valor de R$ ") + reais(p.valor);
                    r.formas << linha;
                    total += p.valor;
                }
                // At most four notes are kept per receipt, each preceded by its title number.
                if (!t.observacao.isEmpty() && r.observacoes.size() < 4)
                    r.observacoes << QStringLiteral("Título No. ") + t.numero + QStringLiteral(": ") + t.observacao;
            } else {
                for (const auto& p : ps) {
                    total += p.valor;
                    listados.push_back(p);
                }
            }
            // In C and D just the titles paid that day get this far; in B, E and F each title of
            // the payee does.
            titulos.push_back(t);
        }
        if (titulos.empty()) continue;  // C, D: nothing of this payee paid that day
        // Payments cancelled by reversals end here: 500.00 paid and 500.00 reversed sum to zero.
        // So does a C or D payee whose payments that day were all of non-paying kinds. The name
        // goes to semPagamento for the caller and no receipt is made.
        if (total <= Money()) {
            d.semPagamento << r.nome;
            continue;
        }
        r.valor = total;
        // C and D have already taken their wording from ReferenciaPagamento.
        if (!ReciboPorData(layout)) r.referencia = QStringLiteral("referente ao pagamento do(s):");
        // Filled just for the layouts that are not by date, as listados stays empty in C and D.
        // The fixed widths of 36 and 46 start the document and date columns at the same place on
        // each line.
        for (const auto& p : listados)
            r.formas << padded(QStringLiteral("Tipo: ") + p.descricao, 36) +
                            padded(QStringLiteral("Documento: (") + p.especie + QStringLiteral(") ") + p.documento,
                                   46) +
                            QStringLiteral("Data: ") + dma(p.data) + QStringLiteral("   Valor : ") + reais(p.valor);
        r.titulos = lista(titulos, [](const Titulo& t) { return t.numero; }).join(QStringLiteral(", "));
        r.emissoes = lista(titulos, [&](const Titulo& t) { return dma(t.emissao); }).join(QStringLiteral(", "));
        r.vencimentos = lista(titulos, [&](const Titulo& t) { return dma(t.vencimento); }).join(QStringLiteral(", "));
        r.observacao = lista(titulos, [](const Titulo& t) { return t.observacao; }).join(QStringLiteral(" / "));
        // True when every listed title has a write-off date. Layout F reads it to choose its
        // closing text.
        r.liquidada = std::all_of(titulos.begin(), titulos.end(), [](const Titulo& t) { return t.baixa.isValid(); });
        d.recibos.push_back(r);
    }
    return d;
}

// ---- the report ----

namespace {

const QString kQuitacao = QStringLiteral(
    "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ");

QString porExtenso(Money m) { return QStringLiteral("(") + korva::format::Extenso(m) + QStringLiteral(")"); }

// One copy of a receipt of layouts B to F, from `y` down; texts named with the
// copy's suffix are filled per receipt.
void copia(Band& b, double y0, double w, const QString& via, const QString& s, const DadosRecibos& d,
           const QImage& logo) {
    const auto L = d.layout;
    const EmpresaRecibo& e = d.empresa;
    // The suffix keeps the labels of the two copies apart in one band: "Valor" becomes "Valor1"
    // and "Valor2". preenche builds the same names.
    const auto nome = [&](const char* n) { return QLatin1String(n) + s; };
    // Positions in this function count from y0, and the frame is 133 high. The last row at the
    // bottom starts at 128.5 and is 4.5 high, so it ends exactly on the frame; anything added
    // below needs a taller frame.
    b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, y0, w, 133));
    b.addImage(logo, QRectF(2, y0 + 2, 30, 16));
    b.addLabel(QStringLiteral("  Recibo"), QRectF(w / 2 - 30, y0 + 2, 60, 8)).bold().size(14).aligned(Qt::AlignCenter);
    b.addLabel(via, QRectF(w - 42, y0 + 2, 40, 5)).bold().size(8).aligned(Qt::AlignRight | Qt::AlignVCenter);
    b.addLabel(QStringLiteral("Valor Recebido"), QRectF(w - 62, y0 + 12, 60, 5)).bold().size(8);
    b.addLabel(QStringLiteral("R$"), QRectF(w - 62, y0 + 17, 10, 7)).bold().size(11);
    b.addLabel({}, QRectF(w - 52, y0 + 17, 50, 7))
        .named(nome("Valor"))
        .bold()
        .size(12)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    double y = y0 + 11;
    // Reads y by reference and does not advance it, so two pairs can share a line, as the state
    // registration and CNPJ do.
    const auto par = [&](const QString& rotulo, const QString& valor, double x, double largura) {
        b.addLabel(rotulo, QRectF(x, y, 22, 4.5)).bold().size(8);
        b.addLabel(valor, QRectF(x + 22, y, largura - 22, 4.5)).size(8);
    };
    par(QStringLiteral("Empresa:"), e.razao, 34, w - 100);
    y += 4.5;
    par(QStringLiteral("Filial:"), e.filial, 34, w - 100);
    y += 4.5;
    par(QStringLiteral("Endereço:"), e.endereco, 34, w - 100);
    y += 4.5;
    par(QStringLiteral("Inscr. Est."), e.inscricao, 34, 60);
    par(QStringLiteral("CNPJ"), e.cnpj, 96, 60);
    y += 4.5;
    par(QStringLiteral("Fone/Fax"), e.fone, 34, 60);
    y = y0 + 34;
    b.addLine(QPointF(0, y - 1.5), QPointF(w, y - 1.5));
    QString declaracao =
        L == LayoutRecibo::F
            ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ") + e.razao
            : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma ") + e.razao;
    // Layout F also identifies the company inside the sentence, skipping whichever number is
    // empty.
    if (L == LayoutRecibo::F && !e.cnpj.isEmpty()) declaracao += QStringLiteral(", CNPJ ") + e.cnpj;
    if (L == LayoutRecibo::F && !e.inscricao.isEmpty())
        declaracao += QStringLiteral(", Inscrição Estadual ") + e.inscricao;
    b.addLabel(declaracao, QRectF(4, y, w - 8, 9)).size(9).wrapped();
    y += 9.5;
    b.addLabel({}, QRectF(4, y, w - 8, 9)).named(nome("Importancia")).size(9).bold().wrapped();
    y += 9.5;
    b.addLabel({}, QRectF(4, y, w - 8, 4.5)).named(nome("Referencia")).size(9);
    y += 5;
    // Unlike par, this moves y down after each row, so an optional row shifts what follows without
    // leaving a gap.
    const auto campo = [&](const QString& rotulo, const char* n) {
        b.addLabel(rotulo, QRectF(4, y, 28, 4.5)).bold().size(8);
        b.addLabel({}, QRectF(32, y, w - 36, 4.5)).named(nome(n)).size(8);
        y += 4.5;
    };
    campo(QStringLiteral("Título(s):"), "Titulos");
    campo(L == LayoutRecibo::F ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), "Emissoes");
    if (L == LayoutRecibo::E) campo(QStringLiteral("Vencimento(s):"), "Vencimentos");
    if (L == LayoutRecibo::F) campo(QStringLiteral("Observação:"), "Observacao");
    if (L == LayoutRecibo::C || L == LayoutRecibo::D || L == LayoutRecibo::F) {
        b.addLabel(L == LayoutRecibo::F ? QStringLiteral("Através das formas de Pagamento:")
                                        : QStringLiteral("Através das formas de pagamento:"),
                   QRectF(4, y, w - 8, 4.5))
            .bold()
            .size(8);
        y += 4.5;
        // The box has a fixed height of 14. Layout F gets a smaller fixed-width font here because
        // its lines are aligned with spaces.
        auto& formas = b.addLabel({}, QRectF(8, y, w - 12, 14))
                           .named(nome("Formas"))
                           .size(7.5)
                           .wrapped()
                           .aligned(Qt::AlignLeft | Qt::AlignTop);
        // Layout F lines up its columns with spaces.
        if (L == LayoutRecibo::F) {
            formas.font.family = QStringLiteral("Courier New");
            formas.font.pointSize = 6.5;
        }
        y += 14.5;
    }
    // Layout C is the tallest: with this block its city and date line starts at 112.5 and ends at
    // 117, just above the signature line at 119. Another row in this layout would run into the
    // signature.
    if (L == LayoutRecibo::C) {
        b.addLabel(QStringLiteral("Observações:"), QRectF(4, y, w - 8, 4.5)).bold().size(8);
        y += 4.5;
        b.addLabel({}, QRectF(8, y, w - 12, 13))
            .named(nome("Observacoes"))
            .size(7.5)
            .wrapped()
            .aligned(Qt::AlignLeft | Qt::AlignTop);
        y += 13;
    }
    b.addLabel({}, QRectF(4, y, w - 8, 8.5)).named(nome("Quitacao")).size(8.5).wrapped();
    y += 9;
    const QString local = L == LayoutRecibo::F ? e.cidadeUf : e.cidade;
    b.addLabel(local.isEmpty() ? d.emissao : local + QStringLiteral(", ") + d.emissao, QRectF(4, y, w - 8, 4.5))
        .size(9)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    // Goes back to a fixed offset, so the signature and payee rows sit at the same height whatever
    // optional rows the layout has.
    y = y0 + 119;
    b.addLine(QPointF(w / 2 - 50, y), QPointF(w / 2 + 50, y));
    b.addLabel(QStringLiteral("Assinatura"), QRectF(w / 2 - 50, y + 0.5, 100, 4)).size(7).aligned(Qt::AlignCenter);
    y += 5;
    const auto pagador = [&](const QString& rotulo, const char* n, double x, double largura) {
        b.addLabel(rotulo, QRectF(x, y, 18, 4.5)).bold().size(8);
        b.addLabel({}, QRectF(x + 18, y, largura - 18, 4.5)).named(nome(n)).size(8);
    };
    pagador(QStringLiteral("Nome"), "Nome", 4, w / 2);
    pagador(QStringLiteral("CPF/CNPJ:"), "Documento", w / 2 + 4, w / 2 - 8);
    y += 4.5;
    pagador(QStringLiteral("Endereço"), "Endereco", 4, w / 2);
    pagador(QStringLiteral("Cidade"), "Cidade", w / 2 + 4, w / 2 - 8);
}

void preenche(Band& b, const QString& s, const Recibo& r, LayoutRecibo L) {
    const auto define = [&](const char* n, const QString& t) {
        // Labels that the layout did not create are skipped, which lets one function fill layouts
        // B to F. A misspelt name is skipped just as silently.
        if (auto* e = b.element(QLatin1String(n) + s)) e->text = t;
    };
    define("Valor", reais(r.valor));
    define("Importancia",
           QStringLiteral("a importância líquida de R$ ") + reais(r.valor) + QLatin1Char(' ') + porExtenso(r.valor));
    define("Referencia", r.referencia);
    define("Titulos", r.titulos);
    define("Emissoes", r.emissoes);
    define("Vencimentos", r.vencimentos);
    define("Observacao", r.observacao);
    // Layout C prints no more than four payment lines; fewer than four pass through unchanged.
    define("Formas", (L == LayoutRecibo::C ? r.formas.mid(0, 4) : r.formas).join(QLatin1Char('\n')));
    define("Observacoes", r.observacoes.join(QLatin1Char('\n')));
    // The full discharge text is withheld in layout F while any listed title is still open; a
    // plain closing sentence takes its place. The other layouts use the full text in every case.
    define("Quitacao", L == LayoutRecibo::F && !r.liquidada
                           ? QStringLiteral("Por ser verdade, firmo o presente recibo. ")
                           : kQuitacao);
    define("Nome", r.nome);
    define("Documento", r.documento);
    define("Endereco", r.endereco);
    define("Cidade", r.uf.isEmpty() ? r.cidade : r.cidade + QStringLiteral(" - ") + r.uf);
}

// Layout A: one title, the amounts in a column of dotted captions.
void reciboA(Band& b, double w, const DadosRecibos& d, const QImage& logo) {
    // The frame takes 130, which leaves 6 free below it as a gap before the next receipt. Two of
    // these bands measure 272, the same as the double-copy band of the other layouts.
    b.height = 136;
    b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, 0, w, 130));
    b.addImage(logo, QRectF(2, 2, 30, 16));
    b.addLabel(QStringLiteral("R E C I B O"), QRectF(w / 2 - 40, 4, 80, 9)).bold().size(15).aligned(Qt::AlignCenter);
    double y = 22;
    const std::pair<const char*, const char*> valores[] = {{"VALOR .....................", "ValorTitulo"},
                                                           {"ACRÉSCIMOS..........", "Acrescimos"},
                                                           {"DESCONTOS...........", "Descontos"},
                                                           {"LÍQUIDO...................", "Liquido"}};
    // Each row creates an empty label named by the second text of the pair; preencheA fills it
    // under that same name.
    for (const auto& [rotulo, n] : valores) {
        b.addLabel(QString::fromUtf8(rotulo), QRectF(w - 100, y, 50, 5)).bold().size(9);
        b.addLabel(QStringLiteral("R$"), QRectF(w - 50, y, 8, 5)).size(9);
        b.addLabel({}, QRectF(w - 42, y, 38, 5))
            .named(QLatin1String(n))
            .size(9)
            .aligned(Qt::AlignRight | Qt::AlignVCenter);
        y += 5.5;
    }
    y += 3;
    b.addLabel(QStringLiteral("Recebemos de ") + d.empresa.razao.toUpper(), QRectF(4, y, w - 8, 5)).size(10).bold();
    y += 7;
    b.addLabel(QStringLiteral("A Importância de :"), QRectF(4, y, 32, 5)).size(9).bold();
    b.addLabel({}, QRectF(36, y, w - 40, 10)).named(QStringLiteral("Extenso")).size(9).wrapped();
    y += 11;
    b.addLabel(QStringLiteral("Referente a:"), QRectF(4, y, 32, 5)).size(9).bold();
    b.addLabel({}, QRectF(36, y, w - 40, 5)).named(QStringLiteral("Titulos")).size(9);
    y += 8;
    const auto par = [&](const char* rotulo, const char* n, double x, double largura) {
        b.addLabel(QString::fromUtf8(rotulo), QRectF(x, y, 26, 5)).bold().size(8);
        b.addLabel({}, QRectF(x + 26, y, largura - 26, 5)).named(QLatin1String(n)).size(8);
    };
    par("BANCO", "Banco", 4, 50);
    par("AGENCIA", "Agencia", 58, 50);
    par("C/ CORRENTE", "Conta", 112, w - 116);
    y += 6;
    par("Nome", "Nome", 4, w - 8);
    y += 5;
    par("Endereço", "Endereco", 4, w - 8);
    y += 5;
    par("Cidade", "Cidade", 4, 100);
    par("Estado", "Uf", 108, 40);
    y += 5;
    par("CNPJ/CPF:", "Documento", 4, 100);
    par("FONE:", "Fone", 108, w - 112);
    y += 9;
    b.addLabel({}, QRectF(4, y, w - 8, 5))
        .named(QStringLiteral("DataVencimento"))
        .size(9)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed position for the signature; the rows above end at 108, so there is room for one or two
    // more lines.
    y = 118;
    b.addLine(QPointF(w / 2 - 50, y), QPointF(w / 2 + 50, y));
    b.addLabel(QStringLiteral("Assinatura"), QRectF(w / 2 - 50, y + 0.5, 100, 4)).size(7).aligned(Qt::AlignCenter);
}

void preencheA(Band& b, const Recibo& r, const DadosRecibos& d) {
    // There is one copy in this layout, so the names carry no suffix.
    const auto define = [&](const char* n, const QString& t) {
        if (auto* e = b.element(QLatin1String(n))) e->text = t;
    };
    define("ValorTitulo", reais(r.valorTitulo));
    define("Acrescimos", reais(r.acrescimos));
    define("Descontos", reais(r.descontos));
    define("Liquido", reais(r.valor));
    define("Extenso", porExtenso(r.valorTitulo));
    define("Titulos", r.titulos);
    define("Banco", r.banco);
    define("Agencia", r.agencia);
    define("Conta", r.conta);
    define("Nome", r.nome);
    define("Endereco", r.endereco);
    define("Cidade", r.cidade);
    define("Uf", r.uf);
    define("Documento", r.documento);
    define("Fone", r.fone);
    define("DataVencimento", d.empresa.cidade.toUpper() + QStringLiteral(", ") + r.vencimentos);
}

}  // namespace

// The report keeps a pointer to fonte and its print handlers hold a reference to d, so both must
// outlive the printing of r. The labels are laid out once and the handler replaces their text for
// each row.
void MontaRecibos(korva::report::Report& r, korva::report::TableRowSource& fonte, const DadosRecibos& d,
                  const QImage& logo) {
    r.title = QStringLiteral("Recibo de Pagamento");
    r.page.marginTop = r.page.marginBottom = 8;
    // With no receipts to print, this keeps an empty form from coming out.
    r.printIfEmpty = false;
    fonte = korva::report::TableRowSource({QStringLiteral("RECIBO")}, {});
    // One row per receipt, in the order of d.recibos. The handlers use the row number as index
    // into that vector, so the rows must not be sorted or filtered.
    for (std::size_t i = 0; i < d.recibos.size(); ++i) fonte.addRow({QVariant(static_cast<int>(i))});
    r.source = &fonte;
    const double w = r.page.printableWidth();
    if (d.layout == LayoutRecibo::A) {
        reciboA(r.detail, w, d, logo);
        r.detail.beforePrint = [&d](Band& b, const korva::report::PrintContext& c) {
            preencheA(b, d.recibos.at(static_cast<std::size_t>(c.row)), d);
        };
        return;
    }
    r.detail.height = 272;
    // The first copy covers 0 to 133 and the second 139 to 272, which is the band height. The thin
    // line at 136 falls midway between them.
    copia(r.detail, 0, w, QStringLiteral("1ª Via"), QStringLiteral("1"), d, logo);
    r.detail.addLine(QPointF(0, 136), QPointF(w, 136)).penWidth = 0.1;
    copia(r.detail, 139, w, QStringLiteral("2ª Via"), QStringLiteral("2"), d, logo);
    r.detail.beforePrint = [&d](Band& b, const korva::report::PrintContext& c) {
        const Recibo& recibo = d.recibos.at(static_cast<std::size_t>(c.row));
        // Both copies get the same receipt; the suffixes must match those passed to copia above.
        for (const char* s : {"1", "2"}) preenche(b, QLatin1String(s), recibo, d.layout);
    };
}

// ---- date dialog ----

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(QStringLiteral("Informe a data"));
    auto* f = new QFormLayout(areaCliente());
    data_pagamento = new korva::widgets::CxDateEdit(areaCliente());
    data_pagamento->setObjectName(QStringLiteral("data_pagamento"));
    f->addRow(QStringLiteral("Data Pagamento"), data_pagamento);
    resize(280, 110);
}

// Closes with the base class action when the date is valid. Otherwise it shows the message,
// returns the focus to the field and throws Abort, so the base class step is not reached.
void TF_Titulo_Pagar_DataPagamento::B_OKClick() {
    QDate d;
    try {
        // Reading the field may throw on text it cannot convert. The exception is absorbed, d
        // stays invalid, and an unreadable date meets the same message as an empty one.
        d = data_pagamento->date();
    } catch (const std::exception&) {
    }
    if (!d.isValid()) {
        korva::ui::error(QStringLiteral("Informe uma data válida !"));
        data_pagamento->setFocus();
        throw korva::Abort();
    }
    TFilter::B_OKClick();
}

}  // namespace korva::payables
