/*
 * Runs a report window in which preview and print pass through one guard that finishes the pending
 * edit, refuses a second run and then calls a replaceable handler. The handlers default to the
 * virtual click methods, so a descendant can override those or assign its own function. The
 * spreadsheet and PDF exports ask before overwriting, write the file and report the outcome, each
 * with its own way of treating errors. Output itself is delegated to the object returned by
 * Saidas() or to the report library.
 */
#include "forms/C_Print_Form5.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>
#include <memory>

#include "forms/SaidasFormulario.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "ui/UiService.h"
#include "widgets/PrintDialog.h"

namespace korva::frame {

namespace {

const QString ExportadoComSucesso = QStringLiteral("Relatório exportado com sucesso");

QToolButton* botaoBarra(FormularioBase* f, const char* nome) {
    auto* b = new QToolButton(f->ToolBar1);
    b->setObjectName(nome);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    f->adicionaNaBarra(b);
    return b;
}

// Busy cursor on the form for the length of a scope.
struct CursorEspera {
    QWidget* w;
    explicit CursorEspera(QWidget* f) : w(f) { w->setCursor(Qt::WaitCursor); }
    // Runs on exceptions too, so a failed export does not leave the busy cursor behind.
    ~CursorEspera() { w->unsetCursor(); }
};

}  // namespace

bool PodeGravarArquivo(const QString& caminho) {
    // A path that does not exist yet needs no question.
    if (!QFileInfo::exists(caminho)) return true;
    korva::ui::Message m;
    m.text = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
    m.icon = korva::ui::Icon::Warning;
    m.buttons = {korva::ui::Button::Yes, korva::ui::Button::No};
    // Only Yes permits writing; every other answer counts as a refusal.
    return korva::ui::service().message(m) == korva::ui::Button::Yes;
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : FormularioBase(parent, RegraEnter::MemoGuarda, false) {
    setObjectName("F_Print_Form5");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    B_Visualiza = botaoBarra(this, "B_Visualiza");
    B_Imprime = botaoBarra(this, "B_Imprime");
    B_Exportar = botaoBarra(this, "B_Exportar");
    // Starts hidden and has no click connected here, as B_Envia below, so a descendant that offers
    // it must show and connect it.
    B_Exportar->hide();
    B_Envia = botaoBarra(this, "B_Envia");
    B_Envia->hide();
    B_Sair = botaoBarra(this, "B_Sair");
    connect(B_Sair, &QToolButton::clicked, this, Protegido([this] { B_SairClick(); }));
    PrintDialog1 = new korva::widgets::PrintDialog(this);
    PrintDialog1->setObjectName("PrintDialog1");
    PrintDialog1->PageNumbers = true;
    Traduz();
    // Comes after all controls exist, because it processes events and then connects two of the
    // buttons.
    FormCreate();
}

void TF_Print_Form5::FormCreate() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The lambdas call the virtual methods at click time, so an override is found although these
    // are set during the base's construction.
    EventoVisualizaFilho = [this](QObject*) { B_VisualizaClick(); };
    EventoImprimeFilho = [this](QObject*) { B_ImprimeClick(); };
    // Connects the wrapper rather than the handler itself: the handler is looked up at each click,
    // and a descendant may replace EventoVisualizaFilho later without reconnecting.
    connect(B_Visualiza, &QToolButton::clicked, this, Protegido([this] { ExecutaVisualizaFilho(); }));
    connect(B_Imprime, &QToolButton::clicked, this, Protegido([this] { ExecutaImprimeFilho(); }));
    BotaoClicado = false;
}

void TF_Print_Form5::Traduz() {
    auto tr = [](const char* s) { return QCoreApplication::translate("TF_Print_Form5", s); };
    setWindowTitle(tr("Relatorio"));
    B_Visualiza->setText(tr("&Visualiza"));
    B_Visualiza->setToolTip(tr("Exibir o relatório em vídeo"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Exportar->setText(tr("E&xportar"));
    B_Exportar->setToolTip(tr("Exportar"));
    B_Envia->setText(tr("&Envia"));
    B_Envia->setToolTip(tr("Enviar E-mail"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
}

void TF_Print_Form5::B_SairClick() { close(); }
void TF_Print_Form5::ToolButton6Click() { close(); }

void TF_Print_Form5::B_ConfiguraClick() { PrintDialog1->Execute(); }

void TF_Print_Form5::executaGuardado(const std::function<void(QObject*)>& handler, QObject* sender) {
    // A pending edit is written to its field before the report reads it.
    LimpaControleAtivo();
    // The flag is shared by both buttons. If a print click arrives while a preview runs, it leaves
    // here, before `libera` exists, so the flag stays set until the preview itself returns.
    if (BotaoClicado) throw korva::Abort();
    BotaoClicado = true;
    // Resets the flag when the handler returns or throws; otherwise one failed report would block
    // both buttons for good.
    struct Libera {
        bool& b;
        ~Libera() { b = false; }
    } libera{BotaoClicado};
    // Calling an empty std::function would throw, so a handler set to nothing simply does no work.
    if (handler) handler(sender);
}

void TF_Print_Form5::ExecutaVisualizaFilho() { executaGuardado(EventoVisualizaFilho, B_Visualiza); }
void TF_Print_Form5::ExecutaImprimeFilho() { executaGuardado(EventoImprimeFilho, B_Imprime); }

void TF_Print_Form5::Preview(QObject*, korva::report::Report& Report) { Saidas().visualiza(Report); }

void TF_Print_Form5::exportar_excel(korva::db::Dataset& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!PodeGravarArquivo(caminho)) return;
    {
        // The inner block ends the busy cursor before the success message appears.
        CursorEspera espera(this);
        OpcoesPlanilha o;
        o.colunas = NumeroTotalColunas;
        o.cabecalhoSemLinhas = false;
        Saidas().planilha(Q_Registro, caminho, o);
    }
    korva::ui::info(ExportadoComSucesso);
}

// Unlike exportar_excel, this one handles errors itself, and the try block also covers the
// question and the opening of the file.
void TF_Print_Form5::exportar_excel2(korva::db::Dataset& Q_Registro, const QString& caminho) {
    try {
        // A typed path may name a file that exists: it is not replaced unasked.
        if (!PodeGravarArquivo(caminho)) return;
        OpcoesPlanilha o;
        o.nomeAba = QStringLiteral("Relatório");
        Saidas().planilha(Q_Registro, caminho, o);
        korva::ui::Message m;
        m.caption = QStringLiteral(".:: Processo Concluído ::.");
        m.text = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
        m.icon = korva::ui::Icon::Question;
        m.buttons = {korva::ui::Button::Yes, korva::ui::Button::No};
        if (korva::ui::service().message(m) == korva::ui::Button::Yes) AbrePlanilha(caminho);
    } catch (const korva::Abort&) {
        // Abort is caught first and passed on, so a deliberate cancellation is not reported as a
        // failed export.
        throw;
    } catch (const std::exception&) {
        korva::ui::info(QStringLiteral(
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
    }
}

void TF_Print_Form5::exportar_pdf(korva::report::Report& relatorio, const QString& caminho) {
    if (!PodeGravarArquivo(caminho)) return;
    const korva::report::Document doc = korva::report::layout(relatorio);
    QString erro;
    // writePdf reports failure by its result and `erro`; turning that into an exception keeps the
    // success message from being shown for a file that was not written.
    if (!korva::report::writePdf(doc, caminho, &erro)) throw Erro(erro);
    korva::ui::info(ExportadoComSucesso);
}

void TF_Print_Form5::exportar_relatorio(korva::db::Dataset* Q_Registro, korva::report::Report* relatorio,
                                        int NumeroTotalColunas) {
    Saidas().exporta(Q_Registro, relatorio, NumeroTotalColunas);
}

void TF_Print_Form5::AbrePlanilha(const QString& caminho) {
    // A successful start ends here; the warning below is only for a file that could not be opened.
    if (korva::ui::service().openWithShell(caminho)) return;
    korva::ui::Message m;
    m.caption = QStringLiteral(".:: Advertência ::.");
    m.text = QStringLiteral(
        "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão "
        "instalado!");
    m.icon = korva::ui::Icon::Warning;
    korva::ui::service().message(m);
}

}  // namespace korva::frame
