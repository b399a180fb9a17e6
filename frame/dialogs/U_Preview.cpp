/*
 * Shows a report, or a document already laid out, in a modal window with paging, zoom, printing
 * and PDF output. Prepara records what to show; the layout waits until the page field gets the
 * focus or a zero timer fires, and Executed stops the second of these from repeating it. The
 * viewer, the printer and the PDF share doc_, so the output matches the screen. The page field
 * keeps the focus and its keys drive the viewer, whose signals write the page number and status
 * back. A layout error is stored and rethrown by Execute after the window closes.
 */
#include "dialogs/U_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "report/Render.h"
#include "ui/UiService.h"
#include "widgets/IconesBarra.h"

namespace korva::frame {

using korva::report::ReportViewer;

// The dialog is only the first parent: adding the button to a toolbar or layout moves it to the
// widget that holds it.
QToolButton* TF_Preview::toolButton(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);  // the page field keeps the keys
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    B_Sair = toolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime =
        toolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_SalvaPdf = toolButton(QStringLiteral("B_SalvaPdf"), QStringLiteral("Salvar &PDF"),
                            QStringLiteral("Salvar o relatório em PDF"));
    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(B_SalvaPdf);
    ToolBar1->addSeparator();

    auto* nav = new QWidget(this);
    auto* navLay = new QHBoxLayout(nav);
    navLay->setContentsMargins(4, 0, 4, 0);
    SpeedButton3 = toolButton(QStringLiteral("SpeedButton3"), {}, QStringLiteral("Primeira página"));
    SpeedButton4 = toolButton(QStringLiteral("SpeedButton4"), {}, QStringLiteral("Página anterior"));
    SpeedButton5 = toolButton(QStringLiteral("SpeedButton5"), {}, QStringLiteral("Próxima página"));
    SpeedButton6 = toolButton(QStringLiteral("SpeedButton6"), {}, QStringLiteral("Última página"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    SpeedButton5->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    NumEdit1 = new QLineEdit(QStringLiteral("1"), nav);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    // The range does not depend on the page count; NumEdit1Exit puts the real page back after each
    // entry.
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setMaximumWidth(60);
    navLay->addWidget(SpeedButton3);
    navLay->addWidget(SpeedButton4);
    navLay->addWidget(new QLabel(QStringLiteral("Paginação"), nav));
    navLay->addWidget(NumEdit1);
    navLay->addWidget(SpeedButton5);
    navLay->addWidget(SpeedButton6);
    ToolBar1->addWidget(nav);

    auto* zoomPanel = new QWidget(this);
    auto* zoomLay = new QHBoxLayout(zoomPanel);
    zoomLay->setContentsMargins(4, 0, 4, 0);
    ComboZoom = new QComboBox(zoomPanel);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    ComboZoom->setToolTip(QStringLiteral("Zoom"));
    // ComboZoomChange works by position: 0 to 2 are the named modes and 3 to 8 the percentages. A
    // change in this order must be made there too.
    ComboZoom->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                         QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                         QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    zoomLay->addWidget(new QLabel(QStringLiteral("Zoom"), zoomPanel));
    zoomLay->addWidget(ComboZoom);
    ToolBar1->addWidget(zoomPanel);
    lay->addWidget(ToolBar1);

    ppViewer1 = new ReportViewer(this);
    ppViewer1->setDeadSpace(30);
    // A click on the page must not take the focus from NumEdit1, where the navigation keys are
    // handled.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(ppViewer1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* statusLay = new QHBoxLayout(Panel1);
    statusLay->setContentsMargins(6, 2, 6, 2);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    statusLay->addWidget(L_Status);
    lay->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is added to the dialog as well as to the menu, so its shortcut works while the
    // menu is closed.
    auto action = [this](const QString& name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    Imprime1 = action(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    Irparapgina1 = action(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                          QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = action(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    // As a shortcut, Escape is taken before QDialog's own handling, so it ends the dialog as
    // accepted, just like B_Sair.
    Sair1 = action(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::accept);
    connect(Sair1, &QAction::triggered, this, &QDialog::accept);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(Imprime1, &QAction::triggered, this, &TF_Preview::B_ImprimeClick);
    connect(B_SalvaPdf, &QToolButton::clicked, this, &TF_Preview::B_SalvaPdfClick);
    connect(Irparapgina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(); });
    connect(Zoom1, &QAction::triggered, this, [this] { ComboZoom->setFocus(); });
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &ReportViewer::firstPage);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &ReportViewer::priorPage);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &ReportViewer::nextPage);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &ReportViewer::lastPage);
    // activated comes from the user's choice alone, and also when the same entry is picked again.
    connect(ComboZoom, &QComboBox::activated, this, &TF_Preview::ComboZoomChange);
    connect(ppViewer1, &ReportViewer::pageChanged, this, &TF_Preview::ppViewer1PageChange);
    connect(ppViewer1, &ReportViewer::statusChanged, this, &TF_Preview::ppViewer1StatusChange);
    // Focus changes and keys of the field reach this class through the filter; without it the
    // navigation keys would stay in the line edit.
    NumEdit1->installEventFilter(this);
    // Giving the focus to the dialog gives it to the page field.
    setFocusProxy(NumEdit1);
    resize(1000, 750);
}

// Only the address is kept, so the report must exist until the layout has run. Dropping the old
// document keeps print and PDF from using it in the meantime.
void TF_Preview::Prepara(korva::report::Report& Report) {
    report_ = &Report;
    doc_.reset();
}

void TF_Preview::Prepara(std::shared_ptr<const korva::report::Document> doc) {
    // A null report_ tells NumEdit1Enter to show doc_ as it is, without a layout.
    report_ = nullptr;
    doc_ = std::move(doc);
}

void TF_Preview::Execute(korva::report::Report& Report) {
    Prepara(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    // exec() has returned, so throwing here no longer crosses Qt's event handling. The exchange
    // empties failure_ first, and a later Execute does not throw the same error again.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void TF_Preview::Execute(std::shared_ptr<const korva::report::Document> doc) {
    Prepara(std::move(doc));
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent* e) {
    korva::widgets::MostraIcones(this);
    QDialog::showEvent(e);
    FormShow();
}

void TF_Preview::FormShow() {
    // Lets the next NumEdit1Enter load the document again when the window is shown another time.
    Executed = false;
    const QSignalBlocker block(ComboZoom);  // shown, not applied
    ComboZoom->setCurrentIndex(0);
    NumEdit1->setFocus();
    // Some platforms give focus only once the window is active; the report is
    // shown at once either way.
    QTimer::singleShot(0, this, [this] { NumEdit1Enter(); });
}

// Reached from the focus event and from the timer in FormShow, in either order; the first
// successful call does the work.
void TF_Preview::NumEdit1Enter() {
    if (Executed) return;
    try {
        // The result replaces doc_, which enables printing and PDF; if the layout throws, doc_
        // keeps its former value.
        if (report_) doc_ = std::make_shared<const korva::report::Document>(korva::report::layout(*report_));
        ppViewer1->setZoom(ZoomInicial);
        ppViewer1->setDocument(doc_);
        Executed = true;
    } catch (...) {
        // No exception crosses an event handler: Execute rethrows it once the window closed.
        failure_ = std::current_exception();
        // Queued, so the window closes from the event loop and not in the middle of the event
        // being handled.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Text that is not a number moves nothing. In either case the field ends up showing the page the
// viewer is really on.
void TF_Preview::NumEdit1Exit() {
    bool ok = false;
    const int page = NumEdit1->text().toInt(&ok);
    if (ok) ppViewer1->gotoPage(page);
    NumEdit1->setText(QString::number(ppViewer1->currentPage()));
}

// True means the key was consumed and the line edit does not see it. Digits and editing keys fall
// to the default and reach the field, while arrows, Home and End move the page and not the text
// cursor.
bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift) {
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    const int step = v->singleStep();
    // Exactly Ctrl: with Shift held too, End and Home act on the current page.
    const bool ctrlAlone = shift == Qt::ControlModifier;
    switch (key) {
        case Qt::Key_PageUp:
            if (v->value() != 0) {
                // setValue stops at the range's limits. With a step of 20, a position of 120 minus
                // 200 becomes 0, and the next PageUp goes to the previous page.
                v->setValue(v->value() - 10 * step);
            } else if (ppViewer1->currentPage() > 1) {  // at the first page's top there is nothing above
                ppViewer1->priorPage();
                // Lands at the bottom of the previous page, so reading upwards continues without a
                // jump; the maximum is read after the page change.
                v->setValue(v->maximum());
            }
            return true;
        case Qt::Key_PageDown:
            // A page that fits the window has a maximum of 0, equal to its value, so PageDown
            // turns the page at once. On the last page the key does nothing but is still consumed.
            if (v->value() == v->maximum()) {
                if (ppViewer1->currentPage() < ppViewer1->pageCount()) {
                    ppViewer1->nextPage();
                    v->setValue(0);
                }
            } else {
                v->setValue(v->value() + 10 * step);
            }
            return true;
        case Qt::Key_End:
            if (ctrlAlone)
                ppViewer1->lastPage();
            else
                v->setValue(v->maximum());
            return true;
        case Qt::Key_Home:
            if (ctrlAlone)
                ppViewer1->firstPage();
            else
                v->setValue(0);
            return true;
        case Qt::Key_Left:
            h->setValue(h->value() - h->singleStep());
            return true;
        case Qt::Key_Right:
            h->setValue(h->value() + h->singleStep());
            return true;
        case Qt::Key_Up:
            v->setValue(v->value() - step);
            return true;
        case Qt::Key_Down:
            v->setValue(v->value() + step);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Consuming Enter also keeps it from reaching the dialog, where it could press a
            // default button.
            NumEdit1Exit();
            return true;
        default:
            return false;
    }
}

bool TF_Preview::eventFilter(QObject* o, QEvent* e) {
    if (o == NumEdit1) {
        // Focus events are not consumed: they go on to the line edit, which needs them for its
        // cursor.
        if (e->type() == QEvent::FocusIn) NumEdit1Enter();
        if (e->type() == QEvent::FocusOut) NumEdit1Exit();
        if (e->type() == QEvent::KeyPress) {
            // The cast is valid because the event type has just been checked.
            const auto* k = static_cast<QKeyEvent*>(e);
            if (NumEdit1KeyDown(k->key(), k->modifiers())) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Index 6 is "75%": 6 - 3 = 3 and percents[3] is 75. An index outside 0 to 8 leaves the zoom
// unchanged.
void TF_Preview::ComboZoomChange(int index) {
    static const int percents[] = {10, 25, 50, 75, 100, 150};
    if (index == 0)
        ppViewer1->setZoom(ReportViewer::Zoom::PageWidth);
    else if (index == 1)
        ppViewer1->setZoom(ReportViewer::Zoom::WholePage);
    else if (index == 2)
        ppViewer1->setZoom(ReportViewer::Zoom::Percent, 100);
    else if (index >= 3 && index <= 8)
        ppViewer1->setZoom(ReportViewer::Zoom::Percent, percents[index - 3]);
    // Returns the keys to the page field; otherwise the arrows would go on changing the combo.
    NumEdit1->setFocus();
}

void TF_Preview::ppViewer1PageChange(int page) { NumEdit1->setText(QString::number(page)); }

void TF_Preview::ppViewer1StatusChange(const QString& status) { L_Status->setText(status); }

void TF_Preview::B_ImprimeClick() {
    // Nothing to print until a document has been given or laid out.
    if (!doc_) return;
    QString error;
    // A false result without a text is left silent; only a reported error is shown.
    if (!korva::report::print(*doc_, &error) && !error.isEmpty()) korva::ui::warning(error);
}

void TF_Preview::B_SalvaPdfClick() {
    if (!doc_) return;
    // A title "Vendas" proposes "Vendas.pdf"; an empty title proposes "relatorio.pdf".
    const QString proposed =
        (doc_->title.isEmpty() ? QStringLiteral("relatorio") : doc_->title) + QStringLiteral(".pdf");
    auto path = korva::ui::service().saveFileName(QStringLiteral("Salvar como PDF"), proposed,
                                                  QStringLiteral("Arquivos PDF (*.pdf)"));
    // No value and an empty path both mean that nothing is saved.
    if (!path || path->isEmpty()) return;
    // "lista" becomes "lista.pdf", while "lista.PDF" is kept, as the case is ignored.
    if (!path->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path->append(QLatin1String(".pdf"));
    QString error;
    // Unlike printing, any false result here brings up the warning.
    if (!korva::report::writePdf(*doc_, *path, &error)) korva::ui::warning(error);
}

}  // namespace korva::frame
