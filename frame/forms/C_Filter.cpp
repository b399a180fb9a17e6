/*
 * Implements a fixed-size dialog with two tool-bar buttons that end it as accepted or rejected,
 * and the two helpers it does this with. Both clicks go through the same closing helper and differ
 * only in the result.
 */
#include "forms/C_Filter.h"

#include <QToolButton>

#include "frame/Guarda.h"

namespace korva::frame {

QToolButton* BotaoFiltro(FormularioBase* f, const char* nome, const QString& texto) {
    auto* b = new QToolButton(f->ToolBar1);
    b->setObjectName(nome);
    b->setText(texto);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    f->adicionaNaBarra(b);
    return b;
}

void FechaFiltro(QDialog* d, int resultado) {
    // Losing the focus makes the control finish its edit before done() ends the dialog and the
    // caller reads the values.
    if (QWidget* foco = d->focusWidget()) foco->clearFocus();
    d->done(resultado);
}

TFilter::TFilter(QWidget* parent) : FormularioBase(parent, RegraEnter::MemoGuarda, false) {
    setObjectName("Filter");
    setWindowTitle(QStringLiteral("Filter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    B_OK = BotaoFiltro(this, "B_OK", QStringLiteral("&OK"));
    B_Cancela = BotaoFiltro(this, "B_Cancela", QStringLiteral("&Cancela"));
    // The lambda calls the virtual method, so a descendant's override is reached without
    // reconnecting.
    connect(B_OK, &QToolButton::clicked, this, Protegido([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, Protegido([this] { B_CancelaClick(); }));
}

void TFilter::B_OKClick() { FechaFiltro(this, QDialog::Accepted); }
void TFilter::B_CancelaClick() { FechaFiltro(this, QDialog::Rejected); }

}  // namespace korva::frame
