/*
 * Creates further installments of a payable title already in the database, and holds the dialog
 * that asks for them. The dialog gathers count, due-date mode, origin and dates into a
 * PedidoParcelas; GeraParcelas reads the source title by its key, works out all due dates and
 * numbers up front, then writes one title per installment together with its cost rows. Each
 * installment has its own transaction, so a stop halfway keeps the ones already committed. Because
 * the source is read from the table and not from the editor's dataset, pending edits have to be
 * saved before the generation starts.
 */
#include "titles/U_GerarParcelasContasPagar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::payables {

using korva::Money;
using korva::db::DateTime;
using korva::db::Value;
using namespace korva::frame;

namespace {

DateTime comoDateTime(const QDate& d) { return DateTime::fromParts(d.year(), d.month(), d.day()); }

// Columns copied from the source title as they are.
const char* kCopiadas =
    "CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, "
    "SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, "
    "CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, "
    "ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR, "
    "DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, "
    "TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, "
    "NOSSO_NUMERO";

}  // namespace

// Splits a title number into prefix, installment and suffix, treating "/" and "-" alike while
// searching. The positions are found in the normalised copy f, but prefix and suffix are cut from
// the original text; this works because the replacement keeps the length. "123-4/7" gives primeiro
// 3, i 5 and e 5, hence prefix "123", installment "4" and suffix "7".
NumeroParcela DecompoeNumero(const QString& numero) {
    QString f = numero;
    f.replace('/', '-');
    const int primeiro = static_cast<int>(f.indexOf('-'));
    const int i = primeiro + 2;  // 1-based position after the first "-"; 1 without one
    const int segundo = primeiro < 0 ? -1 : static_cast<int>(f.indexOf('-', primeiro + 1));
    const int e = segundo < 0 ? -1 : segundo;  // 1-based position before the second "-"
    NumeroParcela n;
    if (i - 2 >= 1) n.prefixo = numero.left(i - 2);
    if (e > 0) n.sufixo = numero.mid(e + 1, 100);
    // Without a second separator e is -1 and so below i, and the installment runs to the end of
    // the text: "123-4" gives "4".
    n.parcela = (e < i ? f.mid(i - 1, 100) : f.mid(i - 1, e - i + 1)).trimmed();
    // "123-" has nothing after its separator and counts as installment 1, so the next number
    // generated from it is 2.
    if (n.parcela.isEmpty()) n.parcela = QStringLiteral("1");
    return n;
}

// Numbers continue after the source's own installment, which is not repeated: "123-4/7" with a
// quantity of 3 gives "123-5/7", "123-6/7" and "123-7/7". The suffix is carried over unchanged,
// not recounted, and is joined with "/" even when the source used "-".
QStringList NumerosParcelas(const QString& numero, int quantidade) {
    const NumeroParcela n = DecompoeNumero(numero);
    bool ok = false;
    const qlonglong atual = n.parcela.toLongLong(&ok);
    // An installment part that is not a number counts as 0, so the first generated one is 1.
    qlonglong k = ok ? atual : 0;
    QStringList out;
    for (int i = 1; i <= quantidade; ++i) {
        ++k;
        QString texto = n.prefixo + "-" + QString::number(k);
        if (!n.sufixo.isEmpty()) texto += "/" + n.sufixo;
        out << texto;
    }
    return out;
}

// Adds months while keeping the end of the month: a date on the last day of its month lands on the
// last day of the target month, so 30 April plus one month is 31 May. Other days are only cut to
// the target's length, so 30 January plus one month is 28 February, or 29 in a leap year.
QDate SomaMeses(const QDate& data, int meses) {
    // Counting from day 1 gives the target month without any clipping by addMonths; the day is
    // chosen afterwards.
    const QDate primeiro = QDate(data.year(), data.month(), 1).addMonths(meses);
    const bool ultimoDia = data.day() == data.daysInMonth();
    const int dia = ultimoDia ? primeiro.daysInMonth() : std::min(data.day(), primeiro.daysInMonth());
    return QDate(primeiro.year(), primeiro.month(), dia);
}

// Returns one due date per installment, in the same order as NumerosParcelas, so both lists can be
// read with the same index. A quantity below 1 gives an empty list.
QList<QDate> VencimentosParcelas(ModoVencimento modo, const QDate& base, int dias, int quantidade) {
    QList<QDate> out;
    QDate d = base;
    for (int i = 1; i <= quantidade; ++i) {
        switch (modo) {
            case ModoVencimento::ProjecaoDias:
                // Steps accumulate from the previous date: base 10 January with 30 days gives 9
                // February, then 11 March in a common year.
                d = d.addDays(dias);
                break;
            case ModoVencimento::DiaFixo:
                // Counted from the base each time and not from the previous date. From 30 January
                // this gives 28 February and then 30 March; chaining would treat 28 February as a
                // month end and yield 31 March.
                d = SomaMeses(base, i);
                break;
            case ModoVencimento::DataFixa:
                d = base;
                break;
        }
        out << d;
    }
    return out;
}

// Fits the cost values of the source title to the value of the new one, keeping the row order so
// that result i belongs to row i. With {60, 40} and a total of 90 the last row absorbs the
// difference, giving {60, 30}. With a total of 30 it would fall to -30, so the rows are scaled to
// {18, 12}.
std::vector<Money> EscalaCustos(const std::vector<Money>& origem, Money total) {
    Money soma;
    for (const Money& v : origem) soma += v;
    std::vector<Money> out(origem.size());
    if (origem.empty()) return out;
    // A sum of zero or less offers no proportion to scale by and could not serve as divisor, so
    // the last row takes the whole total and the others stay at zero.
    if (soma <= Money()) {
        out.back() = total;
        return out;
    }
    // The rows are copied as they are and the last one takes the whole
    // difference, unless that would leave it negative: then the rows are
    // scaled to the total instead.
    const Money ultima = origem.back() + (total - soma);
    if (ultima >= Money()) {
        out = origem;
        out.back() = ultima;
        return out;
    }
    // Each row but the last is rounded to cents, and the last receives what remains, so the
    // rounding differences end up there and the sum equals the total.
    Money atribuido;
    for (std::size_t i = 0; i + 1 < origem.size(); ++i) {
        out[i] = origem[i].mul(total).div(soma).roundHalfAway(2);
        atribuido += out[i];
    }
    out.back() = total - atribuido;
    // A last row that comes to nothing hands its (negative) rest to the largest row.
    if (out.back() <= Money() && origem.size() > 1) {
        // The search leaves out the last row, since that is the one being emptied, and the first
        // row wins a tie. For {50, 50, 0} scaled to 0.01, both halves round up to 0.01 and the
        // rest is -0.01; the first row takes it, leaving {0, 0.01, 0}.
        std::size_t maior = 0;
        for (std::size_t i = 1; i + 1 < out.size(); ++i)
            if (out[i] > out[maior]) maior = i;
        out[maior] += out.back();
        out.back() = Money();
    }
    return out;
}

// Copies the cost rows of title `origem` to title `novo`, with their values fitted to `total` by
// EscalaCustos. It opens no transaction of its own: GeraParcelas calls it between start and commit
// so that a title and its costs are stored or undone together.
void CopiaCustoTituloPagar(Money total, const Value& novo, const Value& origem) {
    auto& c = ConexaoDataBase();
    // A title that already has cost rows is left alone, so a second call does not double them.
    if (c.queryValue("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO",
                     {{"NOVO", novo}})
            .toInt() > 0)
        return;
    struct Linha {
        Value objeto, empenho, origem, historico;
        Money valor;
    };
    std::vector<Linha> linhas;
    // The order matters, because EscalaCustos gives the last row a special role; sorting by the
    // row key makes that row the same on every run.
    auto cur = c.query(
        "SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :ORIGEM ORDER BY ID_CUSTO_TITULO_PAGAR",
        {{"ORIGEM", origem}});
    while (cur.next())
        linhas.push_back({cur.value(0), cur.value(1), cur.value(2), cur.value(3), cur.value(4).toMoney()});
    std::vector<Money> valores;
    for (const auto& l : linhas) valores.push_back(l.valor);
    valores = EscalaCustos(valores, total);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        // Rows that come out negative are not written, while rows of zero are.
        if (valores[i] < Money()) continue;
        c.execute(
            "INSERT /*PRG#6123*/ INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, "
            "VALOR, "
            "CODIGO_EMPENHO, ORIGEM, ID_CUSTO_TITULO_PAGAR, ID_HISTORICO) VALUES (:NOVO, :OBJETO, :VALOR, :EMPENHO, "
            ":ORIGEM, KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :HISTORICO)",
            {{"NOVO", novo},
             {"OBJETO", linhas[i].objeto},
             {"VALOR", valores[i]},
             {"EMPENHO", linhas[i].empenho},
             {"ORIGEM", linhas[i].origem},
             {"HISTORICO", linhas[i].historico}});
    }
}

// Writes p.quantidade new titles modelled on the title `chave`. On success `concluido` is set; on
// a duplicate number it returns early without setting it, and `geradas` then holds the keys
// committed so far. Other failures leave by exception, and installments from earlier rounds stay
// in the database in that case too.
ResultadoParcelas GeraParcelas(const Value& chave, const PedidoParcelas& p,
                               const std::function<void()>& verificaRateio) {
    ResultadoParcelas r;
    if (p.quantidade < 1) {
        korva::ui::error(QStringLiteral("Digite a quantidade de parcelas !"));
        throw korva::Abort();
    }
    auto& c = ConexaoDataBase();
    auto fonte = c.query(
        "SELECT VALOR, NUMERO_TITULO, ORIGEM, CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, "
        "SEQUENCIAL_NOTA_ENTRADA, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL FROM KORVA_FIN.TITULO_PAGAR "
        "WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
    if (!fonte.next()) throw Erro(QStringLiteral("Título não encontrado!"));
    const Money valor = fonte.value(0).toMoney();
    const QString numero = fonte.value(1).toQString();
    const Value origemFonte = fonte.value(2), empresa = fonte.value(3), especie = fonte.value(4),
                fornecedor = fonte.value(5), nota = fonte.value(6), emissaoFonte = fonte.value(7),
                localFonte = fonte.value(8);
    // A forecast gets origin "P" whatever the source has; otherwise the source's origin is kept.
    // The same value later decides whether the last installment is balanced against the entry
    // note.
    const QString origem = p.previsao ? QStringLiteral("P") : origemFonte.toQString();
    const QList<QDate> vencimentos = VencimentosParcelas(p.modo, p.base, p.dias, p.quantidade);
    const QStringList numeros = NumerosParcelas(numero, p.quantidade);

    for (int i = 1; i <= p.quantidade; ++i) {
        // Runs before each installment, ahead of any write for it, so a callback that throws ends
        // the generation at that point.
        if (verificaRateio) verificaRateio();
        if (p.previsao) {
            if (p.empresaLocal.isNull() || p.empresaLocal.toQString().trimmed().isEmpty()) {
                korva::ui::error(QStringLiteral("É necessário informar a Empresa Local!  "));
                throw korva::Abort();
            }
            if (!p.emissao.isValid()) {
                korva::ui::error(QStringLiteral("É necessário informar data de Emissão!  "));
                throw korva::Abort();
            }
        }
        const std::int64_t nova = c.queryValue("SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL").toInt();
        // Each installment starts with the full value of the source title; the value is not
        // divided by the quantity.
        Money w = valor;
        // The last installment of a title tied to an entry note takes what the note's total still
        // lacks, which absorbs cent differences. With a note of 1000.00, a source of 333.33 and
        // two installments, the titles add up to 666.66 after the first, so the last becomes
        // 333.34. The sum sees the earlier installments because the note's key is among the copied
        // columns. If nothing is missing, the source's value stays.
        if (i == p.quantidade && origem != "P" && !nota.isNull()) {
            auto falta = c.query(
                "SELECT /*PRG#6123*/ NVL((N.VALOR_TOTAL - SUM(NVL(T.VALOR, 0))), 0) VALOR_ULTIMAPARCELA "
                "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_NOTA_ENTRADA = "
                "N.SEQUENCIAL_NOTA_ENTRADA WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA GROUP BY N.VALOR_TOTAL",
                {{"NOTA", nota}});
            if (falta.next() && falta.value(0).toMoney() > Money()) w = falta.value(0).toMoney();
        }
        const QString numeroParcela = numeros[i - 1];
        // A number has to be unique per company, kind and supplier. This is checked before the
        // transaction opens, so the early return leaves none pending.
        const Value repetidos = c.queryValue(
            "SELECT /*PRG#6123*/ COUNT(1) CONTADOR FROM KORVA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :NUMERO AND "
            "CODIGO_EMPRESA = :EMPRESA AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE AND CODIGO_FORNECEDOR = :FORNECEDOR",
            {{"NUMERO", numeroParcela}, {"EMPRESA", empresa}, {"ESPECIE", especie}, {"FORNECEDOR", fornecedor}});
        if (repetidos.toInt() > 0) {
            korva::ui::warning(
                QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo "
                               "número, fornecedor, espécie e empresa!"));
            return r;
        }
        const DateTime vencimento = comoDateTime(vencimentos[i - 1]);
        c.startTransaction();
        try {
            // kCopiadas serves as both the column list and the select list, so the two stay in
            // step; a column added there is copied with no other change. Columns that differ per
            // installment must stay out of it, or they would be listed twice. Original and current
            // due date start out equal.
            c.execute(
                std::string("INSERT /*PRG#6123*/ INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, "
                            "DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, "
                            "CODIGO_USUARIO, USUARIO_CRIACAO, CODIGO_EMPRESA_LOCAL, ") +
                    kCopiadas +
                    ") SELECT :NOVA, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :ORIGEM, "
                    "UID, USER, :LOCAL, " +
                    kCopiadas + " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
                {{"NOVA", nova},
                 {"EMISSAO", p.previsao ? Value(comoDateTime(p.emissao)) : emissaoFonte},
                 {"VENCIMENTO", vencimento},
                 {"VALOR", w},
                 {"NUMERO", numeroParcela},
                 {"ORIGEM", origem},
                 {"LOCAL", p.previsao ? p.empresaLocal : localFonte},
                 {"SEQUENCIAL", chave}});
            // Must follow the title's insert and use w, not the source's value, so that the costs
            // add up to an adjusted last installment.
            CopiaCustoTituloPagar(w, nova, chave);
            c.commit();
        } catch (...) {
            // Undoes only the current installment, then passes the error on to the caller.
            if (c.inTransaction()) c.rollback();
            throw;
        }
        r.geradas.push_back(nova);
    }
    r.concluido = true;
    korva::ui::info(QStringLiteral("Parcelas geradas com sucesso !"));
    return r;
}

// Builds the controls and connects them; starting values that depend on the moment of opening are
// set in FormShow.
TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& editor, QWidget* parent)
    : TF_Single_Form(parent), editor_(editor) {
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
    auto* area = areaCliente();
    auto* g = new QGridLayout(area);
    auto rotulo = [&](const QString& t, int l, int c) { g->addWidget(new QLabel(t, area), l, c); };
    Edit1 = new QLineEdit(area);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotulo(QStringLiteral("Parcelas"), 0, 0);
    g->addWidget(Edit1, 0, 1);
    auto* valor = new QLabel(QStringLiteral("Valor Parcela"), area);
    valor->setObjectName(QStringLiteral("Label4"));
    g->addWidget(valor, 0, 2);
    Label7 = new QLabel(area);
    Label7->setObjectName(QStringLiteral("Label7"));
    g->addWidget(Label7, 0, 3);
    RG_Vencimento = new korva::widgets::RadioGroup(QStringLiteral("Vencimento"), area);
    RG_Vencimento->setObjectName(QStringLiteral("RG_Vencimento"));
    // The item order is binding: B_OKClick casts the index to ModoVencimento, and the visibility
    // rules test for 0 (fixed date) and 2 (days).
    RG_Vencimento->setItems({QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    g->addWidget(RG_Vencimento, 1, 0, 3, 2);
    cxDateEdit1 = new QDateEdit(area);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(cxDateEdit1, 1, 2, 1, 2);
    Edit2 = new QLineEdit(QStringLiteral("30"), area);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    rotulo(QStringLiteral("Prazo"), 2, 2);
    g->addWidget(Edit2, 2, 3);
    cxRadioGroup1 = new korva::widgets::RadioGroup(QStringLiteral("Origem"), area);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->setItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")});
    g->addWidget(cxRadioGroup1, 4, 0, 1, 2);
    Panel2 = new QWidget(area);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p = new QGridLayout(Panel2);
    p->setContentsMargins(0, 0, 0, 0);
    EditEmpresaLocal = new QLineEdit(Panel2);
    EditEmpresaLocal->setObjectName(QStringLiteral("EditEmpresaLocal"));
    LabelEmpresaLocal = new QLabel(Panel2);
    cxDateEdit2 = new QDateEdit(Panel2);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    p->addWidget(new QLabel(QStringLiteral("Local"), Panel2), 0, 0);
    p->addWidget(EditEmpresaLocal, 0, 1);
    p->addWidget(LabelEmpresaLocal, 0, 2);
    p->addWidget(new QLabel(QStringLiteral("Emissão"), Panel2), 1, 0);
    p->addWidget(cxDateEdit2, 1, 1);
    g->addWidget(Panel2, 4, 2, 1, 2);
    B_OK = new QToolButton(area);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setText(QStringLiteral("&OK"));
    g->addWidget(B_OK, 5, 3);
    connect(B_OK, &QToolButton::clicked, this, Protegido([this] { B_OKClick(); }));
    connect(RG_Vencimento, &korva::widgets::RadioGroupBase::itemChosen, this, Protegido([this](int) { ajustaModo(); }));
    connect(cxRadioGroup1, &korva::widgets::RadioGroupBase::itemChosen, this,
            Protegido([this](int) { ajustaOrigem(); }));
    connect(EditEmpresaLocal, &QLineEdit::editingFinished, this, Protegido([this] {
                if (!EditEmpresaLocal->text().trimmed().isEmpty())
                    LabelEmpresaLocal->setText(BuscaValor("KORVA_FIS.EMPRESA", "Razao_social", "Codigo_Empresa", "",
                                                          EditEmpresaLocal->text().trimmed())
                                                   .toQString());
            }));
    DefineOnExit(Edit1, [this] { Edit1Exit(); });
}

// Each opening goes back to "keep origin" with the forecast panel hidden and the last generated
// key cleared, while the chosen due-date mode is kept. A numeric count is rewritten in plain form,
// so "007" becomes "7".
void TF_GerarParcelasContasPagar::FormShow() {
    TF_Single_Form::FormShow();
    bool ok = false;
    const int n = Edit1->text().toInt(&ok);
    if (ok) Edit1->setText(QString::number(n));
    v_new_sequencial = 0;
    cxRadioGroup1->setItemIndex(0);
    Panel2->setVisible(false);
    cxDateEdit1->setVisible(RG_Vencimento->itemIndex() == 0);
    Edit2->setVisible(RG_Vencimento->itemIndex() == 2);
}

// Shows only the input that the chosen mode needs. Choosing the fixed date also reloads it from
// the title's original due date, replacing a date typed before.
void TF_GerarParcelasContasPagar::ajustaModo() {
    const int modo = RG_Vencimento->itemIndex();
    cxDateEdit1->setVisible(modo == 0);
    Edit2->setVisible(modo == 2);
    if (modo == 0) {
        const auto& f = editor_.Titulo().FieldByName("DATA_VENCIMENTO_ORIGINAL");
        if (!f.IsNull()) cxDateEdit1->setDate(f.AsDateTime().toQDateTime().date());
    }
    // The base date is kept for the other modes too, only out of sight.
}

void TF_GerarParcelasContasPagar::ajustaOrigem() {
    const bool previsao = cxRadioGroup1->itemIndex() == 1;
    // The fields are filled only when the panel is about to appear, so choosing the forecast again
    // while it is open does not overwrite what the user typed.
    if (previsao && !Panel2->isVisible()) {
        auto& t = editor_.Titulo();
        EditEmpresaLocal->setText(QString::fromStdString(t.FieldByName("CODIGO_EMPRESA_LOCAL").AsString()));
        LabelEmpresaLocal->setText(QString::fromStdString(t.FieldByName("RAZAO_SOCIAL_LOCAL").AsString()));
        const auto& e = t.FieldByName("DATA_EMISSAO");
        if (!e.IsNull()) cxDateEdit2->setDate(e.AsDateTime().toQDateTime().date());
    }
    Panel2->setVisible(previsao);
}

// Leaving the count empty puts the focus back and aborts; the numeric check waits for B_OKClick.
void TF_GerarParcelasContasPagar::Edit1Exit() {
    if (Edit1->text().trimmed().isEmpty()) {
        korva::ui::error(QStringLiteral("Digite a quantidade de parcelas !"));
        Edit1->setFocus(Qt::OtherFocusReason);
        throw korva::Abort();
    }
}

// Checks the count, asks for confirmation, saves the editor's pending changes and hands the
// request to GeraParcelas. Only the integer format is tested here; a count of 0 passes and is
// refused by GeraParcelas.
void TF_GerarParcelasContasPagar::B_OKClick() {
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    if (!ok) throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit1->text()));
    korva::ui::Message m;
    m.text = QStringLiteral("Confirma a criação das parcelas?");
    m.icon = korva::ui::Icon::Information;
    m.buttons = {korva::ui::Button::Yes, korva::ui::Button::No};
    if (korva::ui::service().message(m) != korva::ui::Button::Yes) {
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto& t = editor_.Titulo();
    // GeraParcelas reads the title from the table, so an unsettled title still being edited has to
    // be saved first or the installments would copy old values. The dataset then returns to edit
    // mode so the user can go on.
    if (editor_.AtivaOuDesativa && t.FieldByName("DATA_BAIXA").IsNull() &&
        (t.State() == korva::db::DatasetState::Edit || t.State() == korva::db::DatasetState::Insert)) {
        editor_.Registro().Grava();
        t.Edit();
    }
    PedidoParcelas p;
    p.quantidade = n;
    // With no mode selected the index is -1, which is raised to 0 and so handled as the first
    // item.
    p.modo = static_cast<ModoVencimento>(std::max(0, RG_Vencimento->itemIndex()));
    p.base = cxDateEdit1->date();
    // Text that is not a number becomes 0 days, which in the days mode makes all due dates equal
    // to the base.
    p.dias = Edit2->text().trimmed().toInt();
    p.previsao = cxRadioGroup1->itemIndex() == 1;
    if (p.previsao) {
        p.empresaLocal =
            EditEmpresaLocal->text().trimmed().isEmpty() ? Value() : Value(EditEmpresaLocal->text().trimmed());
        p.emissao = cxDateEdit2->date();
    }
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    try {
        const auto r = GeraParcelas(chave, p, [this] { editor_.VerificaRateio(); });
        // Keeps the key of the last installment written, also when a duplicate number stopped the
        // run early.
        if (!r.geradas.empty()) v_new_sequencial = static_cast<double>(r.geradas.back());
        v_numero_titulo = QString();
    } catch (const korva::Abort&) {
        throw;
    } catch (...) {
        v_new_sequencial = 0;
        throw;
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

}  // namespace korva::payables
