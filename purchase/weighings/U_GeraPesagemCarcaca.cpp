/*
 * A modal window gathers heads, species, average and an optional slaughter start, and passes them
 * to the generator, which asks the questions and writes the weighings. The constructor reads the
 * lot, builds the fields and connects the buttons; showing the window fills in the expected heads.
 * The generator lives as long as the window and remembers the keys of its last run, so the undo
 * button can reach just what was created while this window existed. Handlers that query or write
 * are wrapped in Protegido.
 */
#include "purchase/weighings/U_GeraPesagemCarcaca.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "db/Connection.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Busca.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/IconesBarra.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::weighings {

using korva::frame::Protegido;

namespace {

// Without focus the field is skipped by the Tab key as well as being closed to typing.
QLineEdit* somenteLeitura(QWidget* pai, const char* nome) {
    auto* e = new korva::widgets::Edit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

korva::widgets::TNumEdit* numero(QWidget* pai, const char* nome, int decimais, bool separador) {
    auto* e = new korva::widgets::TNumEdit(pai);
    e->setObjectName(nome);
    e->SetDecimals(decimais);
    e->SetShowSeparator(separador);
    return e;
}

QToolButton* botao(QWidget* pai, const char* nome) {
    auto* b = new korva::widgets::SpeedButton(pai);
    b->setObjectName(nome);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

// The lot is read before any widget is built, so an unknown lot throws and no window appears. The
// generator keeps a reference to the random source, so fonte_ must be initialised before gerador_
// and outlive it. A null source is replaced by the clock-seeded one.
TF_GeraPesagemCarcaca::TF_GeraPesagemCarcaca(QWidget* owner, qint64 idLote, std::unique_ptr<FonteAleatoria> fonte)
    : TF_Single_Form5(owner),
      lote_(LeLoteGeracao(korva::frame::ConexaoDataBase(), idLote)),
      fonte_(fonte ? std::move(fonte) : FonteAleatoriaDoRelogio()),
      gerador_(korva::frame::ConexaoDataBase(), *fonte_) {
    setObjectName("F_GeraPesagemCarcaca");
    setModal(true);
    // B_Sair runs the generation here; closing is SpeedButton1's.
    QObject::disconnect(B_Sair, &QToolButton::clicked, nullptr, nullptr);
    B_Sair->setIcon(korva::widgets::IconeDoBotao(QStringLiteral("B_Confirma")));
    SpeedButton2 = botao(ToolBar1, "SpeedButton2");
    auto* divisor = new QFrame(ToolBar1);
    divisor->setFrameShape(QFrame::VLine);
    SpeedButton1 = botao(ToolBar1, "SpeedButton1");
    adicionaNaBarra(SpeedButton2);
    adicionaNaBarra(divisor);
    adicionaNaBarra(SpeedButton1);

    QWidget* area = areaCliente();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(12, 10, 12, 10);
    edtOrdemCompra = somenteLeitura(area, "edtOrdemCompra");
    edtDataAbate = somenteLeitura(area, "edtDataAbate");
    edtLote = somenteLeitura(area, "edtLote");
    NumEdit1 = numero(area, "NumEdit1", 0, false);
    NumEdit3 = numero(area, "NumEdit3", 0, false);
    NumEdit2 = numero(area, "NumEdit2", 2, true);
    SpeedButton12 = botao(area, "SpeedButton12");
    SpeedButton12->setText(QStringLiteral("..."));
    Label9 = new korva::widgets::Label(QStringLiteral("-"), area);
    Label9->setObjectName("Label9");
    edtDataInicio = new korva::widgets::Edit(area);
    edtDataInicio->setObjectName("edtDataInicio");
    // The mask's zeros accept digits without requiring them, so the field may be left blank or
    // partly filled.
    edtDataInicio->setInputMask(QStringLiteral("00/00/0000 00:00;_"));
    // The label goes in the given row and its field in the row below, so each group takes two
    // rows: the average, placed at 4, has its field in row 5 and the stretch starts at row 6.
    const auto rotulo = [&](const char* texto, QWidget* w, int linha, int coluna) {
        auto* l = new korva::widgets::Label(QString::fromUtf8(texto), area);
        l->setBuddy(w);
        g->addWidget(l, linha, coluna);
        g->addWidget(w, linha + 1, coluna);
    };
    rotulo("Ordem de Compra", edtOrdemCompra, 0, 0);
    rotulo("Data Abate", edtDataAbate, 0, 1);
    rotulo("Lote", edtLote, 0, 2);
    rotulo("Quantidade Cabeças", NumEdit1, 2, 0);
    // The species number, its search button and the description share one cell, so this group is
    // laid out by hand instead of through rotulo.
    auto* especie = new QHBoxLayout;
    especie->addWidget(NumEdit3);
    especie->addWidget(SpeedButton12);
    especie->addWidget(Label9, 1);
    auto* rotuloEspecie = new korva::widgets::Label(QStringLiteral("Espécie"), area);
    rotuloEspecie->setBuddy(NumEdit3);
    g->addWidget(rotuloEspecie, 2, 1);
    g->addLayout(especie, 3, 1, 1, 2);
    rotulo("Média", NumEdit2, 4, 0);
    rotulo("Data Abate", edtDataInicio, 4, 1);
    g->setRowStretch(6, 1);

    auto& c = korva::frame::ConexaoDataBase();
    db::Cursor cur = c.query(
        "SELECT O.ID_ORDEM_COMPRA_GADO, O.DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO "
        "= :O",
        {{"O", static_cast<double>(lote_.ordem)}});
    if (cur.next()) {
        edtOrdemCompra->setText(QString::number(cur.value(0).toInt()));
        // An order without a slaughter date leaves the field blank.
        if (!cur.value(1).isNull())
            edtDataAbate->setText(
                cur.value(1).toDateTime().toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    edtLote->setText(QString::number(lote_.id));

    connect(B_Sair, &QToolButton::clicked, this, Protegido([this] { B_SairClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Protegido([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { close(); });
    connect(SpeedButton12, &QToolButton::clicked, this, Protegido([this] { SpeedButton12Click(); }));
    connect(NumEdit1, &korva::widgets::TNumEdit::exited, this, Protegido([this] { NumEdit1Exit(); }));
    connect(NumEdit3, &korva::widgets::TNumEdit::exited, this, Protegido([this] { NumEdit3Exit(); }));
    korva::frame::LigaF3(NumEdit3, SpeedButton12);
    resize(460, 230);
    // Called after the buttons have been created, so that their captions and tooltips are set.
    Traduz();
}

TF_GeraPesagemCarcaca::~TF_GeraPesagemCarcaca() = default;

void TF_GeraPesagemCarcaca::Traduz() {
    // The base translates first, so that the caption and tooltip set below for B_Sair are the ones
    // that remain.
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_GeraPesagemCarcaca", "Gera Pesagem das Carcaças"));
    B_Sair->setText(QCoreApplication::translate("TF_GeraPesagemCarcaca", "&Executa"));
    B_Sair->setToolTip(QString());
    if (!SpeedButton2) return;  // the base's constructor translates before the buttons exist
    SpeedButton2->setText(QCoreApplication::translate("TF_GeraPesagemCarcaca", "&Desfazer"));
    SpeedButton1->setText(QCoreApplication::translate("TF_GeraPesagemCarcaca", "&Sair"));
    SpeedButton1->setToolTip(QCoreApplication::translate("TF_GeraPesagemCarcaca", "Sair do programa"));
    SpeedButton12->setToolTip(QCoreApplication::translate("TF_GeraPesagemCarcaca", "Pesquisa Espécie Gado"));
}

void TF_GeraPesagemCarcaca::FormShow() {
    TF_Single_Form5::FormShow();
    // Each showing puts the heads back to the lot's expected number, replacing anything typed
    // before.
    NumEdit1->SetValue(lote_.quantidadePrevista);
    SpeedButton2->setEnabled(true);
}

void TF_GeraPesagemCarcaca::NumEdit1Exit() {
    // The expected number itself is accepted: with 40 expected, 40 passes and 41 brings the
    // message and returns the focus to the field.
    if (NumEdit1->Value() <= lote_.quantidadePrevista) return;
    korva::ui::error(MensagemCabecasExcedidas());
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_GeraPesagemCarcaca::NumEdit3Exit() {
    // Zero stands for no species typed, so no look-up is made.
    if (NumEdit3->Value() == 0) return;
    const db::Value d = korva::frame::BuscaValor(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("ID_ESPECIE_GADO"), QString(),
                                                 db::Value(static_cast<double>(NumEdit3->Value())));
    Label9->setText(QString::fromStdString(d.toText()));
}

void TF_GeraPesagemCarcaca::SpeedButton12Click() {
    NumEdit3->setFocus(Qt::OtherFocusReason);
    if (!korva::frame::F_PesquisaGlobal5) return;
    const db::Value v = korva::frame::F_PesquisaGlobal5->Open(
        QStringLiteral("select id_especie_gado \"Código\", Descricao \"Descrição\", Sexo \"Sexo\" from "
                       "korva_pec.especie_gado"),
        1, 2, 3, korva::frame::pgWordSearch);
    // A null key means nothing was picked, and the species already typed is kept.
    if (v.isNull()) return;
    NumEdit3->SetValue(v.toDouble());
    // Called directly so that the description follows the pick at once, without waiting for the
    // focus to leave the field.
    NumEdit3Exit();
}

void TF_GeraPesagemCarcaca::B_SairClick() {
    ParametrosGeracao p;
    p.lote = lote_.id;
    p.cabecas = NumEdit1->Value();
    p.media = NumEdit2->Value();
    p.especie = static_cast<qint64>(NumEdit3->Value());
    // A blank or incomplete field does not parse, so inicioAbate stays empty and the generator
    // uses the current time.
    const QDateTime inicio = QDateTime::fromString(edtDataInicio->text(), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (inicio.isValid()) p.inicioAbate = inicio;
    // Executa receives just the parameters; this fresh copy serves the window's own limit on
    // heads, which may have changed since the lot was last read.
    lote_ = LeLoteGeracao(korva::frame::ConexaoDataBase(), lote_.id);
    // The destructor enables the undo button again however the run ends, by an exception as well
    // as by a cancelled question.
    struct Desfazer {
        QToolButton* b;
        ~Desfazer() { b->setEnabled(true); }
    } desfazer{SpeedButton2};
    // Too many heads is the one result that moves the focus, back to the field to be corrected.
    if (gerador_.Executa(p) == GeradorPesagens::Resultado::CabecasExcedidas) NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_GeraPesagemCarcaca::SpeedButton2Click() {
    // A confirmed undo disables the button until the next run or showing; answering No leaves it
    // available. The heads and species now in the fields are the ones passed, not those of the run
    // being undone.
    if (gerador_.Desfaz(lote_.id, NumEdit1->Value(), static_cast<qint64>(NumEdit3->Value())))
        SpeedButton2->setEnabled(false);
}

}  // namespace korva::purchase::weighings
