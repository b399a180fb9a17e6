/*
 * Lays out one purchase order as a report, which is then previewed, stored in the database as a
 * PDF or mailed to the rancher. Abre runs the queries, ppReport1 or ppReportAnexo builds bands
 * over them, and the preview or GravaPdf does the layout. Rows and band callbacks are read during
 * that layout, so the queries must stay open and the RelatorioOrdemCompra alive until it ends.
 * Both layouts are built in the same relatorio_, so building one discards the other. The functions
 * that store or send a PDF write to the database only once the file has been produced.
 */
#include "purchase/U_OrdemCompraRelatorio.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "dialogs/U_AutenticaSenha.h"
#include "dialogs/U_Preview.h"
#include "format/DisplayFormat.h"
#include "frame/Excecoes.h"
#include "mail/Senha.h"
#include "planner/DatasetPeriodSource.h"
#include "planner/Planner.h"
#include "purchase/U_OrdemCompra.h"
#include "report/DatasetRowSource.h"
#include "report/Render.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

namespace {

using korva::db::Dataset;
using korva::report::Band;
using korva::report::Element;

// 210 - 2 * 6.35 = 197.3. The margins set in novoRelatorio have to change together with this
// value.
const double kLargura = 197.3;  // A4 inside margins of 6.35 mm
const QString kMoeda = QStringLiteral("#,##0.00");
const QString kQuantidade = QStringLiteral("#,##0");
const QString kPeso = QStringLiteral("#,##0.0000");
// Also serves as a marker: lista compares a column's format with this text to decide that the
// value is a date.
const QString kData = QStringLiteral("dd/mm/yyyy");
const QColor kCinza(0xE4, 0xE4, 0xE4);

// One row per item, with the order, company and party data repeated on each. The inner join on the
// items means that an order without items returns no row, which callers test with IsEmpty. The
// OVER () sums run over the whole result, so they are the order's totals because WHERE keeps one
// order: items of 10 * 18 * 300 and 5 * 20 * 200 give VALOR_TOTAL 74000 and QUANTIDADE_CABECAS 15
// on both rows. A join added here that matches several rows per item would inflate both sums.
const char* const kRelatorio = R"(SELECT E.RAZAO_SOCIAL FORNECEDOR,
       E.RAZAO_SOCIAL,
       E.ENDERECO || DECODE(E.NUMERO, NULL, '', ', ' || E.NUMERO) ENDERECOEMPRESA,
       CE.DESCRICAO || DECODE(CE.UF, NULL, '', ' - ' || CE.UF) CIDADEEMPRESA,
       E.FONE || ' / ' || E.FAX FONEFAX,
       KORVA.FORMATA_CNPJ(KORVA.SO_NUMERO(E.CGC)) || ' / ' || E.INSCRICAO_ESTADUAL CNPJ_INSCRICAO,
       TRIM(USER) USUARIO,
       E.SMTP HOST_SMTP,
       E.PORTA PORTA_SMTP,
       E.POSSUI_CONEXAO_SEGURA_SSL,
       E.SMTP HOST_POP3,
       E.POP3 PORTA_POP3,
       E.PORTA_INTERNET,
       E.E_MAIL_COMPRADOR,
       E.UTILIZA_AUTENTICACAO_SERVIDOR,
       E.GRAVAR_SENHA_AUTENTICACAO,
       E.SENHA_AUTENTICACAO,
       O.CODIGO_EMPRESA,
       O.ID_ORDEM_COMPRA_GADO,
       O.DATA_EMISSAO,
       KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(O.ID_PROPRIEDADE_RURAL, O.CODIGO_EMPRESA, 'T') +
       KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(O.ID_PROPRIEDADE_RURAL, O.CODIGO_EMPRESA, 'A') KM_FRETE,
       O.DATA_COMPRA,
       O.DATA_EMBARQUE,
       O.DATA_ABATE,
       DECODE(O.PESO_MORTO, 1, 'Morto', 'Vivo') TIPOPESO,
       O.OBSERVACAO,
       O.OBSERVACAO_RECEBIMENTO,
       O.QUANTIDADE_CAMINHAO,
       O.JUSTIFICATIVA_ACIMA_TABELA,
       DECODE(O.TIPO_FRETE, 'C', 'A Cargo do Comprador', 'A Cargo do Produtor') TIPOFRETE,
       PA.APROVACAO_ORDEM_COMPRA,
       PC.TERMO_DE_ACEITE,
       LPAD(O.ID_ENTIDADE_ACESSOR, 8, '0') ID_ENTIDADE_ACESSOR,
       LPAD(O.ID_ENTIDADE_PROPRIETARIO, 8, '0') ID_ENTIDADE_PROPRIETARIO,
       LPAD(O.ID_PROPRIEDADE_RURAL, 8, '0') ID_PROPRIEDADE_RURAL,
       LPAD(O.SEQUENCIAL_TRANSPORTADORA, 8, '0') SEQUENCIAL_TRANSPORTADORA,
       A.NOME NOME_ASSESSOR,
       P.NOME NOME_PECUARISTA,
       NVL(PE.E_MAIL_PECUARISTA, P.E_MAIL) E_MAIL_PECUARISTA,
       P.FONE,
       P.FAX,
       PR.DESCRICAO DESCRICAO_PROPRIEDADE_RURAL,
       PR.INSCRICAO_PRODUTOR,
       PR.ENDERECO || DECODE(PR.NUMERO, NULL, '', ', ' || PR.NUMERO) ENDERECO,
       PR.CEP,
       CP.DESCRICAO DESCRICAO_CIDADE,
       CP.UF,
       NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) CPF_CNPJ,
       T.RAZAO_SOCIAL RAZAO_TRANSPORTADORA,
       EG.DESCRICAO DESCRICAO_ESPECIE,
       I.QUANTIDADE,
       I.PESO_MEDIO,
       I.VALOR_PAUTA,
       I.VALOR_ARROBA,
       I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE VALORITEM,
       SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE) OVER () VALOR_TOTAL,
       SUM(I.QUANTIDADE) OVER () QUANTIDADE_CABECAS,
       POI.VALOR_BASE VALOR_TABELA_PRECO,
       POI.VALOR_MARGEM_NEGOCIACAO VALOR_TABELA_TOLERANCIA
  FROM KORVA_PEC.ORDEM_COMPRA_GADO O
  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN KORVA_FIN.CIDADE CE ON CE.CODIGO_CIDADE = E.CODIGO_CIDADE
  JOIN KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
  LEFT JOIN KORVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  JOIN KORVA_VEN.ENTIDADE P ON P.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN KORVA_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = P.ID_ENTIDADE
  LEFT JOIN KORVA_VEN.ENTIDADE A ON A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP
  LEFT JOIN KORVA_FIN.CIDADE CP ON CP.CODIGO_CIDADE = CEP.CODIGO_CIDADE
  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = O.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN KORVA_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PC ON PC.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN KORVA_PEC.PRECO_ORIGINACAO_ITEM POI
    ON POI.ID_PRECO_ORIGINACAO = O.ID_PRECO_ORIGINACAO AND POI.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
 WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado
 ORDER BY O.ID_ORDEM_COMPRA_GADO, I.ID_ITEM_ORDEM_COMPRA_GADO)";

// The left join keeps advances without a known bank in the list, with an empty bank name.
const char* const kAdiantamentos = R"(SELECT /*PRG# 3362*/ A.DATA_PAGAMENTO, A.TIPO, A.FAVORECIDO, A.CODIGO_BANCO,
       B.NOME NOME_BANCO, A.AGENCIA, A.CONTA_CORRENTE, A.VALOR,
       DECODE(A.DEDUZ_ACERTO_FINAL, 0, 'Não', 'Sim') DEDUZIR
  FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO A
  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY A.DATA_PAGAMENTO)";

// The heading is built in SQL and repeated on each row; ppReportAnexo takes it from the first.
// With DIAS_PRAZO_NEGOCIADO = 30 it ends in "com Prazo Mínimo de 30 dias"; with 0 or null, SIGN
// gives 0 and the short text is used.
const char* const kNegociacao =
    R"(SELECT N.ID_PRECO_ORIGINACAO_ITEM_OC, N.VALOR_TABELA, N.VALOR_NEGOCIADO, N.UNIDADE_COMPRA,
       I.VALOR_MARGEM_NEGOCIACAO, I.ID_ESPECIE_GADO, E.DESCRICAO,
       DECODE(SIGN(NVL(O.DIAS_PRAZO_NEGOCIADO, 0)), 1,
              'Preços Negociados com Prazo Mínimo de ' || O.DIAS_PRAZO_NEGOCIADO || ' dias',
              'Preços Negociados') LABEL_PRECOS_NEGOCIADOS
  FROM KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N
  JOIN KORVA_PEC.PRECO_ORIGINACAO_ITEM I ON I.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM
  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY I.ID_ESPECIE_GADO)";

// The quoted aliases keep their case and accents and are looked up by these exact names in
// ppReportAnexo. Payment types other than VI and PR are printed as stored.
const char* const kFormaPagamento = R"(SELECT /*PRG# 3362*/ F.ID_FORMA_PAGAMENTO_ORDEM_COMPRA "Código",
       DECODE(F.TIPO, 'VI', 'À Vista', 'PR', 'A Prazo', F.TIPO) "Descrição",
       F.DATA "Data", F.PORCENTAGEM "Percentual", F.ESPECIE_TITULO, F.VALOR_PARCELA, F.CAIXA_DISPONIVEL
  FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA F
 WHERE F.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY F.DIAS, F.DATA)";

// Prepares the query without opening it. The Dataset is a child of dono, so Qt deletes it together
// with its owner.
Dataset* consulta(QObject* dono, const char* nome, const char* sql) {
    auto* q = new Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    q->SQL().add(sql);
    return q;
}

QString texto(const Dataset& q, const char* campo) { return QString::fromStdString(q.FieldByName(campo).AsString()); }

Element& rotulo(Band& b, const QString& t, double x, double y, double w, double h = 4, double pt = 7,
                Qt::Alignment a = Qt::AlignLeft) {
    // Text fixed when the band is built, unlike campo below, which names a column that is filled
    // in while printing. The element is returned so that callers can chain further settings such
    // as bold().
    return b.addLabel(t, QRectF(x, y, w, h)).size(pt).aligned(a | Qt::AlignVCenter);
}
Element& campo(Band& b, const char* f, double x, double y, double w, const QString& formato = {},
               Qt::Alignment a = Qt::AlignLeft) {
    return b.addField(QString::fromLatin1(f), QRectF(x, y, w, 4), formato).size(7).aligned(a | Qt::AlignVCenter);
}
void barra(Band& b, const QString& titulo, double y) {
    // Adds exactly two elements, the grey box and then its title. ppReportAnexo relies on that
    // number when it tags the last two.
    b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, y, kLargura, 5)).background = kCinza;
    rotulo(b, titulo, 1, y, kLargura - 2, 5, 8).bold();
}

// Describes a column once for both its heading and its values, so the two stay aligned. Positions
// are in millimetres, and an empty formato prints the value as text.
struct Coluna {
    QString titulo;
    const char* campo;
    double x, largura;
    QString formato = {};
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// A list drawn from an open query: bold headings between lines and one line per row.
double lista(Band& b, Dataset& q, const std::vector<Coluna>& colunas, double y) {
    // The values become fixed labels in the band at this moment, so q must already be open; it is
    // left at its end. The result is the y below the last row: headings take 5 mm and each row
    // 3.5, so y = 14 with two rows returns 26.
    for (const auto& c : colunas) rotulo(b, c.titulo, c.x, y, c.largura, 4, 7, c.alinhamento).bold();
    y += 4.5;
    b.addLine(QPointF(0, y), QPointF(kLargura, y));
    y += 0.5;
    for (q.First(); !q.Eof(); q.Next()) {
        for (const auto& c : colunas) {
            const auto& f = q.FieldByName(c.campo);
            // A null skips the formats and is printed as text, so a missing amount does not turn
            // into a formatted zero. Dates are recognised by their format, and other formats are
            // applied to the value as a number.
            const QString t = f.IsNull() || c.formato.isEmpty() ? QString::fromStdString(f.AsString())
                              : c.formato == kData
                                  ? korva::format::formatDateTime(c.formato, f.AsDateTime().toQDateTime())
                                  : korva::format::formatFloat(c.formato, f.AsFloat());
            rotulo(b, t, c.x, y, c.largura, 3.5, 7, c.alinhamento);
        }
        y += 3.5;
    }
    return y;
}

const Qt::Alignment kDireita = Qt::AlignRight;

void rodape(korva::report::Report& r) {
    Band& f = r.pageFooter;
    f.height = 8;
    f.addLine(QPointF(0, 1), QPointF(kLargura, 1));
    rotulo(f, QStringLiteral("MORVELAN Software"), 0, 2, 50, 4, 7);
    // The user is fixed when the report is built, while the print time and page number are system
    // variables worked out during printing.
    rotulo(f, korva::frame::UsuarioBanco(), 60, 2, 40, 4, 7);
    rotulo(f, QStringLiteral("Emissão:"), 110, 2, 15, 4, 7, kDireita);
    f.addSystem(korva::report::SystemVar::PrintDateTime, QRectF(126, 2, 30, 4), "dd/mm/yyyy h:nn").size(7);
    rotulo(f, QStringLiteral("Pag.:"), 165, 2, 10, 4, 7, kDireita);
    f.addSystem(korva::report::SystemVar::PageNumber, QRectF(176, 2, 21, 4)).size(7);
}

// Writes the database's part of a stored PDF in one transaction, joining the caller's.
template <class F>
void naTransacao(F&& f) {
    auto& c = korva::frame::ConexaoDataBase();
    // With a transaction already running, this one joins it and leaves commit and rollback to
    // whoever started it.
    const bool propria = !c.inTransaction();
    if (propria) c.startTransaction();
    try {
        f(c);
        if (propria) c.commit();
    } catch (...) {
        // A failing commit ends up here as well. The exception is passed on in both cases, so a
        // caller with its own transaction learns that it has to undo its work.
        if (propria) c.rollback();
        throw;
    }
}

korva::db::Blob conteudo(const QString& arquivo) {
    QFile f(arquivo);
    // Throwing here keeps an unreadable file from being stored as an empty PDF.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Não foi possível ler " + arquivo.toStdString());
    const QByteArray b = f.readAll();
    return korva::db::Blob(b.begin(), b.end());
}

}  // namespace

RelatorioOrdemCompra::RelatorioOrdemCompra(QObject* parent) : QObject(parent) {
    Q_Relatorio = consulta(this, "Q_Relatorio", kRelatorio);
    Q_RelatorioAdiantamento = consulta(this, "Q_RelatorioAdiantamento", kAdiantamentos);
    QNegociacaoEspecie = consulta(this, "QNegociacaoEspecie", kNegociacao);
    Q_Forma_Pagamento = consulta(this, "Q_Forma_Pagamento", kFormaPagamento);
}

RelatorioOrdemCompra::~RelatorioOrdemCompra() = default;

void RelatorioOrdemCompra::Abre(double id, bool anexo) {
    // Closes first, so that the parameters are set on closed queries and no row source of an
    // earlier order remains.
    Fecha();
    Q_Relatorio->ParamByName("id_ordem_compra_gado").SetValue(id);
    Q_Relatorio->Open();
    // The three extra queries are needed by ppReportAnexo, which reads two of them while building.
    // ppReport1 does without them, because its footer opens the advances by itself.
    if (!anexo) return;
    for (Dataset* q : {Q_RelatorioAdiantamento, QNegociacaoEspecie, Q_Forma_Pagamento}) {
        q->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(id);
        q->Open();
    }
}

void RelatorioOrdemCompra::Fecha() {
    // The row source refers to Q_Relatorio, so it goes before the query closes. A report built
    // earlier still points to that source and must not be laid out after this.
    fonte_.reset();
    for (Dataset* q : {Q_Relatorio, Q_RelatorioAdiantamento, QNegociacaoEspecie, Q_Forma_Pagamento}) q->Close();
}

bool RelatorioOrdemCompra::abreAdiantamentos(const QVariant& idOrdem) {
    // Reopened for the order whose footer is being printed. The result tells whether there is
    // anything to list, and the rows stay open for the caller.
    Q_RelatorioAdiantamento->Close();
    Q_RelatorioAdiantamento->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(idOrdem.toDouble());
    Q_RelatorioAdiantamento->Open();
    return !Q_RelatorioAdiantamento->IsEmpty();
}

// The parties of the order, shared by both layouts.
void RelatorioOrdemCompra::cabecalhoPartes(Band& b, double& y) {
    struct Linha {
        const char* rotulo;
        const char* codigo;
        const char* valor;
        const char* rotulo2;
        const char* valor2;
    };
    // Eight lines of 4.5 mm each: with y = 1 on entry, y is 37 on return, and both layouts place
    // their next block from there.
    const Linha linhas[] = {
        {"Assessor:", "ID_ENTIDADE_ACESSOR", "NOME_ASSESSOR", "Emissão:", "DATA_EMISSAO"},
        {"Pecuarista:", "ID_ENTIDADE_PROPRIETARIO", "NOME_PECUARISTA", "CNPJ:", "CPF_CNPJ"},
        {"Propriedade:", "ID_PROPRIEDADE_RURAL", "DESCRICAO_PROPRIEDADE_RURAL", "I.E.:", "INSCRICAO_PRODUTOR"},
        {"Endereço:", nullptr, "ENDERECO", "Cep:", "CEP"},
        {"Cidade:", nullptr, "DESCRICAO_CIDADE", "UF:", "UF"},
        {"Fone:", nullptr, "FONE", "Fax:", "FAX"},
        {"Transportadora:", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_TRANSPORTADORA",
         "Qtde. Veículos:", "QUANTIDADE_CAMINHAO"},
        {"Frete:", nullptr, "TIPOFRETE", "KM Total:", "KM_FRETE"},
    };
    for (const auto& l : linhas) {
        rotulo(b, QString::fromUtf8(l.rotulo), 0, y, 24, 4, 7, kDireita).bold();
        double x = 25;
        // With a code the value starts at 42 instead of 25. The width 125 - x makes both variants
        // end at 125, clear of the second pair of columns.
        if (l.codigo) {
            campo(b, l.codigo, x, y, 16);
            x += 17;
        }
        campo(b, l.valor, x, y, 125 - x);
        rotulo(b, QString::fromUtf8(l.rotulo2), 130, y, 22, 4, 7, kDireita).bold();
        campo(b, l.valor2, 153, y, kLargura - 153, QString::fromLatin1(l.valor2) == "DATA_EMISSAO" ? "dd/mm/yyyy" : "");
        y += 4.5;
    }
}

// Totals and, when the order has advances, the advances box.
void RelatorioOrdemCompra::rodapeAdiantamentos(Band& b, double y0, bool anexo) {
    // Runs when the footer is printed, after this method has returned, hence the copies of y0 and
    // anexo. The footer may be printed more than once, so the elements added by the previous run,
    // tagged 1 and at the end of the list, are removed first; otherwise the boxes would pile up.
    b.beforePrint = [this, y0, anexo](Band& band, const korva::report::PrintContext& ctx) {
        while (band.elements.size() > 0 && band.elements.back().tag == 1) band.elements.pop_back();
        double y = y0;
        if (abreAdiantamentos(ctx.source->value(QStringLiteral("ID_ORDEM_COMPRA_GADO")))) {
            // Remembers where the added elements begin, so that the loop at the end can tag
            // exactly these for the next run.
            const std::size_t antes = band.elements.size();
            y += 2;
            barra(band, QStringLiteral("Adiantamentos"), y);
            y += 6;
            y = lista(band, *Q_RelatorioAdiantamento,
                      {{"Data", "DATA_PAGAMENTO", 0, 20, kData},
                       {"Tipo", "TIPO", 20, 22},
                       {"Favorecido", "FAVORECIDO", 42, 55},
                       {"Banco", "NOME_BANCO", 97, 35},
                       {"Agência", "AGENCIA", 132, 18},
                       {"Conta Corrente", "CONTA_CORRENTE", 150, 22},
                       {"Valor", "VALOR", 172, kLargura - 172, kMoeda, kDireita}},
                      y);
            double total = 0;
            // A second pass from the first row, because lista has left the query at its end.
            for (Q_RelatorioAdiantamento->First(); !Q_RelatorioAdiantamento->Eof(); Q_RelatorioAdiantamento->Next())
                total += Q_RelatorioAdiantamento->FieldByName("VALOR").AsFloat();
            band.addLine(QPointF(0, y), QPointF(kLargura, y));
            rotulo(band, QStringLiteral("Total Adiantamento"), 120, y + 0.5, 50, 4, 7, kDireita).bold();
            rotulo(band, korva::format::formatFloat(kMoeda, total), 172, y + 0.5, kLargura - 172, 4, 7, kDireita)
                .bold();
            y += 5;
            for (std::size_t i = antes; i < band.elements.size(); ++i) band.elements[i].tag = 1;
        }
        // The height follows the number of advances. From y0 = 6 with two rows: bar at 8, list
        // from 14 to 26, total line down to 31, so 33 here or 31 for the attachment. Without
        // advances it is 8 or 6.
        band.height = y + (anexo ? 0 : 2);
    };
}

// A fresh report over Q_Relatorio: page set-up, the logo in the page
// header, and one order per page.
korva::report::Report& RelatorioOrdemCompra::novoRelatorio(double alturaCabecalho) {
    // Assigning an empty report drops the bands and callbacks of an earlier layout, and only then
    // is the row source they used replaced.
    relatorio_ = korva::report::Report();
    auto& r = relatorio_;
    fonte_ = std::make_unique<korva::report::DatasetRowSource>(*Q_Relatorio);
    // The report holds a plain pointer; fonte_ keeps the ownership.
    r.source = fonte_.get();
    r.title = QStringLiteral("Ordem de Compra");
    r.page.marginLeft = r.page.marginRight = r.page.marginTop = r.page.marginBottom = 6.35;
    r.pageHeader.height = alturaCabecalho;
    const QImage logo = korva::frame::LogotipoEmpresa();
    // No image is added without a logo. The 16 mm box fits both header heights in use, 30 and 18.
    if (!logo.isNull()) r.pageHeader.addImage(logo, QRectF(0, 0, 40, 16));
    auto& g = r.groups.emplace_back();
    // The group breaks when the order number changes; its header carries the parties and its
    // footer the totals.
    g.field = QStringLiteral("ID_ORDEM_COMPRA_GADO");
    g.newPage = true;
    return r;
}

korva::report::Report& RelatorioOrdemCompra::ppReport1() {
    auto& r = novoRelatorio(30);
    Band& h = r.pageHeader;
    auto& titulo = rotulo(h, QStringLiteral("Ordem de Compra"), 110, 0, kLargura - 110, 8, 14, kDireita).bold();
    titulo.name = QStringLiteral("lblTitulo");
    // The page header prints before the first row is read: its values come
    // from the order's first row, the title from the row being printed.
    Q_Relatorio->First();
    const bool temLinha = !Q_Relatorio->IsEmpty();
    auto primeira = [&](const char* f) { return temLinha ? texto(*Q_Relatorio, f) : QString(); };
    const QString idPrimeira = primeira("ID_ORDEM_COMPRA_GADO");
    // The callback runs after this method has returned, so it takes idPrimeira by value. If
    // neither the row nor the first row gives a number, the title stays as plain "Ordem de
    // Compra".
    h.beforePrint = [idPrimeira](Band& b, const korva::report::PrintContext& ctx) {
        const QString id = ctx.source && ctx.row >= 0
                               ? ctx.source->value(QStringLiteral("ID_ORDEM_COMPRA_GADO")).toString()
                               : idPrimeira;
        if (auto* t = b.element(QStringLiteral("lblTitulo")); t && !id.isEmpty())
            t->text = QStringLiteral("Ordem de Compra ") + id;
    };
    // Five lines of 4 mm take y from 9 to 29, just above the rule at 29.5 in a header 30 high.
    // Another line needs a higher header.
    double y = 9;
    const std::pair<const char*, const char*> empresa[] = {{"Empresa:", "RAZAO_SOCIAL"},
                                                           {"Endereço:", "ENDERECOEMPRESA"},
                                                           {"Município:", "CIDADEEMPRESA"},
                                                           {"Fone/Fax:", "FONEFAX"},
                                                           {"CNPJ / I.E.", "CNPJ_INSCRICAO"}};
    for (const auto& [rot, f] : empresa) {
        rotulo(h, QString::fromUtf8(rot), 45, y, 20, 4, 7, kDireita).bold();
        rotulo(h, primeira(f), 66, y, kLargura - 66);
        y += 4;
    }
    h.addLine(QPointF(0, 29.5), QPointF(kLargura, 29.5));

    auto& g = r.groups.front();
    Band& gh = g.header;
    y = 1;
    cabecalhoPartes(gh, y);
    for (const auto& [titulo2, f] : {std::pair{"Observações Gerais", "OBSERVACAO"},
                                     std::pair{"Observações Recebimento", "OBSERVACAO_RECEBIMENTO"}}) {
        // Each block takes 15 mm: a bar 5 high at y + 1 and a memo from y + 6.5 to y + 14.5. The
        // two blocks move y from 37 to 67.
        barra(gh, QString::fromUtf8(titulo2), y + 1);
        auto& m = gh.addMemo(QString::fromLatin1(f), QRectF(1, y + 6.5, kLargura - 2, 8)).size(7).wrapped();
        m.aligned(Qt::AlignLeft | Qt::AlignTop);
        y += 15;
    }
    y += 1;
    const std::vector<Coluna> colunas{{"Espécie do Gado", "DESCRICAO_ESPECIE", 0, 70},
                                      {"Quantidade", "QUANTIDADE", 70, 25, kQuantidade, kDireita},
                                      {"Média de Peso", "PESO_MEDIO", 95, 30, kPeso, kDireita},
                                      {"Valor Pauta", "VALOR_PAUTA", 125, 24, kMoeda, kDireita},
                                      {"Valor Arroba", "VALOR_ARROBA", 149, 24, kMoeda, kDireita},
                                      {"Valor Item", "VALORITEM", 173, kLargura - 173, kMoeda, kDireita}};
    gh.addLine(QPointF(0, y), QPointF(kLargura, y));
    for (const auto& c : colunas) rotulo(gh, c.titulo, c.x, y + 0.5, c.largura, 4, 7, c.alinhamento).bold();
    gh.addLine(QPointF(0, y + 5), QPointF(kLargura, y + 5));
    // With y at 68 by now, the header is 73.5 high, which leaves room for the column titles
    // between the two rules.
    gh.height = y + 5.5;

    Band& d = r.detail;
    d.height = 4;
    // Uses the list that placed the titles, so values and headings cannot drift apart.
    for (const auto& c : colunas) campo(d, c.campo, c.x, 0, c.largura, c.formato, c.alinhamento);

    Band& gf = g.footer;
    gf.addLine(QPointF(0, 0.5), QPointF(kLargura, 0.5));
    rotulo(gf, QStringLiteral("Totais"), 0, 1, 60, 4, 7).bold();
    // Position and width repeat those of the Quantidade and Valor Item columns above; if a column
    // moves, its total has to move by hand.
    campo(gf, "QUANTIDADE_CABECAS", 70, 1, 25, kQuantidade, kDireita).bold();
    campo(gf, "VALOR_TOTAL", 173, 1, kLargura - 173, kMoeda, kDireita).bold();
    // The totals line ends at 5, so the advances may start from 6.
    rodapeAdiantamentos(gf, 6, false);

    Band& s = r.summary;
    s.height = 10;
    Q_Relatorio->First();
    const QString termo = Q_Relatorio->IsEmpty() ? QString() : texto(*Q_Relatorio, "TERMO_DE_ACEITE");
    auto& t = s.addMemo(QString(), QRectF(10, 3, kLargura - 20, 5));
    // The acceptance text belongs to the company's settings and is the same for the whole report,
    // so it is copied once from the first row. The memo names no column and stretches with the
    // length of the text.
    t.text = termo;
    t.size(8).wrapped().aligned(Qt::AlignHCenter | Qt::AlignTop);
    t.stretch = true;
    t.name = QStringLiteral("termo_de_aceite");
    rodape(r);
    return r;
}

korva::report::Report& RelatorioOrdemCompra::ppReportAnexo() {
    // Needs Abre with anexo true: the negotiated prices and payment terms are read from their open
    // queries while this method builds the bands.
    auto& r = novoRelatorio(18);
    Band& h = r.pageHeader;
    rotulo(h, QStringLiteral("Ordem de Compra Nº"), 100, 4, 60, 8, 14, kDireita).bold();
    Q_Relatorio->First();
    const QString id = Q_Relatorio->IsEmpty() ? QString() : texto(*Q_Relatorio, "ID_ORDEM_COMPRA_GADO");
    rotulo(h, id, 162, 4, kLargura - 162, 8, 14).bold();
    h.addLine(QPointF(0, 17.5), QPointF(kLargura, 17.5));

    auto& g = r.groups.front();
    Band& gh = g.header;
    double y = 1;
    cabecalhoPartes(gh, y);
    const double yJust = y + 1;
    barra(gh, QStringLiteral("Justificativa Negociação Acima da Tolerância da Tabela de Preços"), yJust);
    // Tag 2 marks the box, its title and the memo as the justification block, which beforePrint
    // shows or hides as a whole. The two indexes pick what barra has just added.
    gh.elements.back().tag = 2;
    gh.elements[gh.elements.size() - 2].tag = 2;
    auto& m = gh.addMemo(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA"), QRectF(1, yJust + 6, kLargura - 2, 8));
    m.size(7).wrapped().aligned(Qt::AlignLeft | Qt::AlignTop);
    m.tag = 2;
    const std::vector<Coluna> colunas{{"Espécie do Gado", "DESCRICAO_ESPECIE", 0, 55},
                                      {"Quantidade", "QUANTIDADE", 55, 20, kQuantidade, kDireita},
                                      {"Média de Peso", "PESO_MEDIO", 75, 25, kPeso, kDireita},
                                      {"Valor Unitário", "VALOR_ARROBA", 100, 24, kMoeda, kDireita},
                                      {"Valor Item", "VALORITEM", 124, 26, kMoeda, kDireita},
                                      {"Valor Tabela", "VALOR_TABELA_PRECO", 150, 24, kMoeda, kDireita},
                                      {"Tolerância", "VALOR_TABELA_TOLERANCIA", 174, kLargura - 174, kMoeda, kDireita}};
    // Column titles follow the justification box, or take its place when there is none.
    const std::size_t inicioColunas = gh.elements.size();
    const double yCol = yJust + 15;
    gh.addLine(QPointF(0, yCol), QPointF(kLargura, yCol));
    for (const auto& c : colunas) rotulo(gh, c.titulo, c.x, yCol + 0.5, c.largura, 4, 7, c.alinhamento).bold();
    gh.addLine(QPointF(0, yCol + 5), QPointF(kLargura, yCol + 5));
    gh.height = yCol + 5.5;
    std::vector<double> topos;
    // Keeps the original tops of the title elements. The callback computes from these and not from
    // the current positions, so repeated printing does not shift them further each time.
    for (std::size_t i = inicioColunas; i < gh.elements.size(); ++i) topos.push_back(gh.elements[i].rect.top());
    gh.beforePrint = [inicioColunas, topos, yJust, yCol](Band& b, const korva::report::PrintContext& ctx) {
        // A justification of nothing but blanks counts as none.
        const bool com =
            !ctx.source->value(QStringLiteral("JUSTIFICATIVA_ACIMA_TABELA")).toString().trimmed().isEmpty();
        for (auto& e : b.elements)
            if (e.tag == 2) e.visible = com;
        // Without a justification the titles move up over its place: yJust is 38 and yCol 53, so
        // they shift by 15 and the header shrinks from 58.5 to 43.5.
        const double desloca = com ? 0 : yCol - yJust;
        for (std::size_t i = 0; i < topos.size(); ++i) b.elements[inicioColunas + i].rect.moveTop(topos[i] - desloca);
        b.height = yCol + 5.5 - desloca;
    };

    Band& d = r.detail;
    d.height = 4;
    for (const auto& c : colunas) campo(d, c.campo, c.x, 0, c.largura, c.formato, c.alinhamento);

    Band& gf = g.footer;
    gf.addLine(QPointF(0, 0.5), QPointF(kLargura, 0.5));
    rotulo(gf, QStringLiteral("Totais"), 0, 1, 50, 4, 7).bold();
    // As in the other layout, the totals repeat the x and width of their columns, here 55 and 124.
    campo(gf, "QUANTIDADE_CABECAS", 55, 1, 20, kQuantidade, kDireita).bold();
    campo(gf, "VALOR_TOTAL", 124, 1, 26, kMoeda, kDireita).bold();
    rodapeAdiantamentos(gf, 6, true);

    // Negotiated prices and payment terms after the order, from their open queries.
    Band& neg = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
    QNegociacaoEspecie->First();
    y = 2;
    // Without negotiated prices the band stays as an empty strip of 4 mm. The title comes from the
    // first row, so it can only be read when there is one.
    if (!QNegociacaoEspecie->IsEmpty()) {
        barra(neg, texto(*QNegociacaoEspecie, "LABEL_PRECOS_NEGOCIADOS"), y);
        y = lista(neg, *QNegociacaoEspecie,
                  {{"Espécie", "ID_ESPECIE_GADO", 0, 20},
                   {"Descrição", "DESCRICAO", 20, 80},
                   {"Valor Tabela", "VALOR_TABELA", 100, 32, kMoeda, kDireita},
                   {"Valor Negociado", "VALOR_NEGOCIADO", 132, 32, kMoeda, kDireita},
                   {"Tolerância", "VALOR_MARGEM_NEGOCIACAO", 164, kLargura - 164, kMoeda, kDireita}},
                  y + 6);
    }
    neg.height = y + 2;
    Band& fp = r.summaryParts.emplace_back(korva::report::BandKind::Summary);
    y = 2;
    // Drawn even when no payment terms exist; bar and headings alone then make a band 15 high.
    barra(fp, QStringLiteral("Formas de Pagamento"), y);
    y = lista(fp, *Q_Forma_Pagamento,
              {{"Código", "Código", 0, 20},
               {"Descrição", "Descrição", 20, 45},
               {"Espécie", "ESPECIE_TITULO", 65, 25},
               {"Vencimento Prev.", "Data", 90, 35, kData},
               {"Valor Parcela", "VALOR_PARCELA", 125, 35, kMoeda, kDireita},
               {"Percentual", "Percentual", 160, kLargura - 160, kMoeda, kDireita}},
              y + 6);
    fp.height = y + 2;
    rodape(r);
    return r;
}

bool RelatorioOrdemCompra::GravaPdf(korva::report::Report& r, const QString& arquivo, QString* erro) {
    // The band callbacks run in layout, so the advances query is reopened from here. A failed
    // write is reported through false and erro, which the callers turn into an exception.
    const auto doc = korva::report::layout(r);
    return korva::report::writePdf(doc, arquivo, erro);
}

namespace {

// The mail text mentions the attachment by this name, so both have to change together.
const QString kAnexo = QStringLiteral("ORDEM_COMPRA.PDF");

// A folder only this user can read, removed with everything in it.
QTemporaryDir pastaPrivada() {
    QTemporaryDir d;
    if (!d.isValid()) throw std::runtime_error("Não foi possível criar a pasta temporária.");
    // The caller must keep the returned object for as long as it needs the path, because the
    // folder disappears with it.
    return d;
}

double ordemDoRegistro(TF_OrdemCompra& registro) {
    // Reads the current row of the register, so the caller has to be on the right row first.
    return registro.MainTable->FieldByName("Número Ordem Compra").AsFloat();
}

}  // namespace

void B_PrintClick(TF_OrdemCompra& registro) {
    if (!registro.MainTable->Active() || registro.MainTable->IsEmpty()) return;
    // The order printed is the card the user picked on the calendar, never a row out of sight.
    const QVariant escolhida = registro.DBPlanner2->selectedKey();
    // selectKey has to succeed before ordemDoRegistro reads the current row. Without a selected
    // card, or with a key it cannot find, the user is asked to choose and nothing is printed.
    if (!escolhida.isValid() || !registro.DBPeriodSource1->selectKey(escolhida)) {
        korva::ui::info(QStringLiteral("Selecione no calendário a ordem de compra a imprimir."));
        return;
    }
    RelatorioOrdemCompra relatorio;
    relatorio.Abre(ordemDoRegistro(registro));
    // Declared after relatorio and therefore destroyed before it, so the preview never outlives
    // the report it shows.
    korva::frame::TF_Preview preview(&registro);
    preview.Execute(relatorio.ppReport1());
}

bool gerarAnexoParaAprovacao(double id) {
    RelatorioOrdemCompra relatorio;
    relatorio.Abre(id, true);
    auto& q = *relatorio.Q_Relatorio;
    // False means that no attachment is due, because the order has no items or its company does
    // not use order approval; nothing has been written then. Failures come as exceptions.
    if (q.IsEmpty() || q.FieldByName("APROVACAO_ORDEM_COMPRA").AsInteger() != 1) return false;
    const QString nome = QStringLiteral("OC_MATERIA_PRIMA") + QString::number(static_cast<qint64>(id));
    const QTemporaryDir pasta = pastaPrivada();
    const QString arquivo = pasta.filePath(nome);
    QString erro;
    if (!relatorio.GravaPdf(relatorio.ppReportAnexo(), arquivo, &erro)) throw std::runtime_error(erro.toStdString());
    // File and bytes are complete before the transaction starts, so a failing layout leaves the
    // previous attachment in place.
    const korva::db::Blob pdf = conteudo(arquivo);
    naTransacao([&](korva::db::Connection& c) {
        // Deleting and inserting in one transaction replaces the attachment: a failed insert also
        // brings the old one back. Both statements must use the same base table number and key, or
        // old attachments would remain beside the new one.
        c.execute(" delete from korva_ger.workflow_anexo w \n  where id_tabela_base = 8 \n   and chave = :p_chave ",
                  {{"p_chave", id}});
        c.execute(
            "insert into korva_ger.workflow_anexo (id_workflow_anexo, id_tabela_base, chave, data_criacao, "
            "usuario_criacao, nome_anexo, anexo) values (:p_id, 8, :p_chave, :p_data, :p_usuario, :p_nome, :p_anexo)",
            {{"p_id", korva::frame::ProximoSequencial(QStringLiteral("korva_ger.sq_workflow_anexo"))},
             {"p_chave", id},
             {"p_data", korva::frame::DataHoraServidor()},
             {"p_usuario", korva::frame::UsuarioBanco().toStdString()},
             {"p_nome", nome.toStdString()},
             {"p_anexo", pdf}});
    });
    return true;
}

bool gravaPDFOrdemCompra(double id) {
    RelatorioOrdemCompra relatorio;
    relatorio.Abre(id);
    const QTemporaryDir pasta = pastaPrivada();
    const QString arquivo =
        pasta.filePath(QStringLiteral("OrdemCompraGado_") + QString::number(static_cast<qint64>(id)) + ".pdf");
    QString erro;
    if (!relatorio.GravaPdf(relatorio.ppReport1(), arquivo, &erro)) throw std::runtime_error(erro.toStdString());
    // The layout is finished and the PDF is on disk, so the queries are no longer needed for the
    // update.
    relatorio.Fecha();
    const korva::db::Blob pdf = conteudo(arquivo);
    naTransacao([&](korva::db::Connection& c) {
        c.execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO \n   SET PDF_ACEITE_NEGOCIACAO_M_FUTURO = "
            ":PDF_ACEITE_NEGOCIACAO_M_FUTURO \n WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
            {{"PDF_ACEITE_NEGOCIACAO_M_FUTURO", pdf}, {"ID_ORDEM_COMPRA_GADO", id}});
    });
    // Failures leave through exceptions, so the only value returned is true.
    return true;
}

void EnviaOrdemCompra(double id) {
    RelatorioOrdemCompra relatorio;
    relatorio.Abre(id);
    auto& q = *relatorio.Q_Relatorio;
    const QString numero = QString::number(static_cast<qint64>(id));
    // No row means no items, because the query joins them. As in the later checks, the user gets a
    // message first and Abort then stops the caller.
    if (q.IsEmpty()) {
        korva::ui::warning(QStringLiteral("A Ordem de Compra ") + numero +
                               QStringLiteral(" não possui itens. Inclua os itens antes de enviá-la por e-mail."),
                           QStringLiteral("Atenção"));
        throw korva::Abort();
    }
    const QString assunto = QStringLiteral("Referente à Ordem de Compra ") + numero;
    const QString corpo =
        QStringLiteral(
            "Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado referente a "
            "Ordem de Compra ") +
        numero;
    const QString comprador = texto(q, "E_MAIL_COMPRADOR").trimmed();
    if (comprador.isEmpty()) {
        korva::ui::error(QStringLiteral("É necessário configurar o mail do comprador."));
        throw korva::Abort();
    }
    const bool autentica = q.FieldByName("UTILIZA_AUTENTICACAO_SERVIDOR").AsInteger() == 1;
    bool grava = q.FieldByName("GRAVAR_SENHA_AUTENTICACAO").AsInteger() == 1;
    // If Decrypt yields nothing, the password becomes empty and the prompt opens with a blank
    // field.
    QString senha =
        korva::mail::Decrypt(texto(q, "SENHA_AUTENTICACAO"), korva::frame::UsuarioBanco()).value_or(QString());
    if (autentica) {
        korva::frame::TF_AutenticaSenha prompt;
        prompt.edtEmail->setText(comprador);
        // The prompt starts from the company's saved choice, and the saved password is filled in
        // only when that choice was to keep it. Leaving without authenticating ends the whole
        // sending.
        prompt.cbGravaSenha->setChecked(grava);
        if (grava) prompt.edtSenha->setText(senha);
        prompt.exec();
        if (!prompt.Autenticou) throw korva::Abort();
        grava = prompt.cbGravaSenha->isChecked();
        senha = prompt.edtSenha->text();
    } else {
        // Without server authentication nothing is kept: the update at the end writes 0 and a null
        // password.
        grava = false;
    }
    const QString pecuarista = texto(q, "E_MAIL_PECUARISTA").trimmed();
    if (pecuarista.isEmpty()) {
        korva::ui::error(QStringLiteral("É necessário configurar o mail do fornecedor ") + texto(q, "NOME_PECUARISTA") +
                         QStringLiteral("."));
        throw korva::Abort();
    }
    const QTemporaryDir pasta = pastaPrivada();
    const QString arquivo = pasta.filePath(kAnexo);
    QString erro;
    // Made only after the items, both addresses and the password step have passed, so an aborted
    // sending builds no PDF.
    if (!relatorio.GravaPdf(relatorio.ppReport1(), arquivo, &erro)) throw std::runtime_error(erro.toStdString());

    korva::ui::Mail m;
    m.host = texto(q, "HOST_SMTP").trimmed();
    // A company without a configured port uses 25, the standard SMTP port.
    m.port = q.FieldByName("PORTA_SMTP").IsNull() ? 25 : static_cast<int>(q.FieldByName("PORTA_SMTP").AsInteger());
    m.authenticate = autentica;
    m.secure = q.FieldByName("POSSUI_CONEXAO_SEGURA_SSL").AsInteger() == 1;
    m.user = comprador;
    m.password = senha;
    m.from = comprador;
    m.to = QStringList{pecuarista};
    m.subject = assunto;
    m.body = corpo;
    m.attachments = QStringList{arquivo};
    m.attachmentNames = QStringList{kAnexo};
    // sendMail returns an empty result on success. Stopping here on failure means that a mistyped
    // password is not saved by the update below.
    if (!korva::ui::service().sendMail(m).isEmpty()) {
        korva::ui::error(QStringLiteral("Problemas no envio do e-mail..."));
        throw korva::Abort();
    }

    // The buyer's choice is kept where the prompt reads it from: the company's
    // settings, the password only in its encrypted form, readable by this user alone.
    const auto guardada = grava ? korva::mail::Encrypt(senha, korva::frame::UsuarioBanco()) : std::nullopt;
    // Flag and password both depend on guardada, so if Encrypt returns nothing the flag is 0 as
    // well, and it never promises a password that is not there. q must still be open, since the
    // company comes from it.
    naTransacao([&](korva::db::Connection& c) {
        c.execute(
            "UPDATE KORVA_FIS.EMPRESA SET GRAVAR_SENHA_AUTENTICACAO = :GRAVAR, SENHA_AUTENTICACAO = :SENHA "
            "WHERE CODIGO_EMPRESA = :EMPRESA",
            {{"GRAVAR", guardada ? 1 : 0},
             {"SENHA", guardada ? korva::db::Value(guardada->toStdString()) : korva::db::Value()},
             {"EMPRESA", q.FieldByName("CODIGO_EMPRESA").AsFloat()}});
    });
}

void b_enviarClick(TF_OrdemCompra& registro) {
    if (!registro.MainTable->Active() || registro.MainTable->IsEmpty()) return;
    // Takes the register's current row, not the card selected on the calendar. The question shows
    // the number, so the user can check which order is meant.
    const double id = ordemDoRegistro(registro);
    // Only an explicit Yes goes on; another result from the dialog sends nothing.
    if (korva::ui::service().message({QStringLiteral("Atenção"),
                                      QStringLiteral("Deseja enviar a Ordem de Compra ") +
                                          QString::number(static_cast<qint64>(id)) +
                                          QStringLiteral(" por e-mail ao Fornecedor?"),
                                      korva::ui::Icon::Warning,
                                      {korva::ui::Button::Yes, korva::ui::Button::No}}) != korva::ui::Button::Yes)
        return;
    EnviaOrdemCompra(id);
}

}  // namespace korva::purchase
