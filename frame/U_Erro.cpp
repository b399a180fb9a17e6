/*
 * Turns an exception or a raw message into something the user can read, in a modal frameless
 * dialog. A message containing CTB_ONLINE first takes the accounting route: the database records
 * the inconsistencies, a list window shows them, and the records are wiped afterwards. If that
 * list is empty, and for other messages, the database is asked for a wording, with the raw text as
 * fallback. The raw text is kept beside the displayed one so that both can be copied together.
 */
#include "frame/U_Erro.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <memory>

#include "frame/Guarda.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::frame {

namespace {
const char* const kGravaInconsistencia = "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
// Only this session's rows: another user's list stays untouched.
const char* const kZeraInconsistencia =
    "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
    "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE USUARIO = USER;END;";
}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // Image1 covers the whole dialog and has to be created first: siblings stack in creation
    // order, so a later background would hide the memo and the button.
    Image1 = new QLabel(this);  // background
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setFrameShape(QFrame::Box);
    Image2 = new QLabel(this);  // icon
    Image2->setObjectName("Image2");
    Image2->setGeometry(40, 40, 96, 96);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Replaces the editor's built-in context menu with a signal, which opens PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName("Fechar1");
    Fechar1->setShortcut(Qt::Key_Return);
    // The action is also added to the dialog itself, so that Return closes it while the popup menu
    // is not open.
    addAction(Fechar1);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            Protegido([this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, Protegido([this] { Copiarinformaestcnicas1Click(); }));
    connect(Fechar1, &QAction::triggered, this, Protegido([this] { SpeedButton1Click(); }));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(384, 168, 80, 28);
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
    // The two actions were created without text and get it here, so this must follow the creation
    // of every widget that Traduz touches.
    Traduz();
}

void TF_Erro::Traduz() {
    setWindowTitle(QCoreApplication::translate("TF_Erro", "Mensagem"));
    SpeedButton1->setText(QCoreApplication::translate("TF_Erro", "&OK"));
    Copiarinformaestcnicas1->setText(QCoreApplication::translate("TF_Erro", "Copiar informações técnicas"));
    Fechar1->setText(QCoreApplication::translate("TF_Erro", "Fechar"));
}

void TF_Erro::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The event type matters: setPalette in the constructor raises a change event before the
    // widgets exist, and Traduz would use unset pointers.
    if (e->type() == QEvent::LanguageChange) Traduz();
}

void TF_Erro::Translate(std::exception_ptr E) { Translate(MensagemExcecao(E)); }

void TF_Erro::Translate(const QString& Mensagem) {
    // The order of the two tests matters: MostraInconsistencias writes to the database, so it runs
    // only for accounting messages. When it returns false, the message goes on to the ordinary
    // dialog.
    if (Mensagem.contains(QLatin1String("CTB_ONLINE")) && MostraInconsistencias()) return;
    sMensagemTecnica = Mensagem;
    QString texto;
    try {
        // The message is bound as :1, so quotes inside it cannot break the statement. A null
        // answer gives an empty memo; only an exception falls back to the raw text.
        const Value v = ConexaoDataBase().queryValue("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual",
                                                     {{"1", Mensagem}});
        texto = v.isNull() ? QString() : v.toQString();
    } catch (...) {
        texto = Mensagem;  // no wording from the database: the raw text rather than nothing
    }
    Memo1->setPlainText(texto);
    exec();
}

bool TF_Erro::MostraInconsistencias() {
    korva::db::Connection& db = ConexaoDataBase();
    // Stands outside the try: if recording itself fails, the wipe is not attempted.
    db.execute(kGravaInconsistencia);
    bool mostrou = false;
    try {
        // The window lives inside the try block, so it and its open dataset are destroyed before
        // the rows are deleted, on the normal path and on an exception alike.
        auto janela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(nullptr);
        if (janela->Reabre() > 0) {
            mostrou = true;
            janela->exec();
        }
    } catch (...) {
        db.execute(kZeraInconsistencia);
        throw;
    }
    db.execute(kZeraInconsistencia);
    return mostrou;
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {
    const QString texto = QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->toPlainText() +
                          QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica + '\n';
    korva::ui::service().setClipboardText(texto);
}

}  // namespace korva::frame
