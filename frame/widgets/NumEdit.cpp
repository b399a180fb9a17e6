#include "widgets/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFrame>
#include <algorithm>
#include <stdexcept>

#include "widgets/DataAware.h"  // ehSaidaDoControle

namespace korva::widgets {

namespace {

const QChar kSeparador(u',');

QLocale localeBr() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : LineEditBase(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

void TNumEdit::SetAlignment(Qt::Alignment a) {
    setAlignment(a);
    if (hasFocus()) selectAll();
}

void TNumEdit::SetDecimals(int d) {
    decimals_ = std::clamp(d, 0, 255);
    SetValue(Value());
}

void TNumEdit::SetShowSeparator(bool s) {
    if (s == showSeparator_) return;
    showSeparator_ = s;
    update();
}

double TNumEdit::Value() const {
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName()) return 0;  // the design-time placeholder
    QString coletado = QStringLiteral("0");
    bool temSeparador = false;
    for (QChar c : t) {
        if (ehDigito(c)) {
            coletado += c;
        } else if (c == kSeparador && !temSeparador) {
            coletado += u'.';
            temSeparador = true;
        }
    }
    double v = coletado.toDouble();
    if (coletado != QStringLiteral("0") && t.startsWith(u'-')) v = -v;
    return v == 0 ? 0.0 : v;  // "-0,00" is zero, not a negative zero shown with a sign
}

korva::Money TNumEdit::ValorExato() const {
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName()) return {};
    QString inteiros, decimais;
    bool temSeparador = false;
    for (QChar c : t) {
        if (ehDigito(c)) {
            (temSeparador ? decimais : inteiros) += c;
        } else if (c == kSeparador && !temSeparador) {
            temSeparador = true;
        }
    }
    inteiros.remove(QRegularExpression(QStringLiteral("^0+")));
    // A fifth decimal and beyond only decide the rounding of the fourth.
    const bool arredondaAcima =
        decimais.size() > korva::Money::kDecimals && decimais.at(korva::Money::kDecimals) >= u'5';
    decimais.truncate(korva::Money::kDecimals);
    QString numero = QStringLiteral("0");
    numero += inteiros;
    if (!decimais.isEmpty()) {
        numero += u',';
        numero += decimais;
    }
    const auto m = korva::Money::parse(numero.toStdString());
    if (!m) throw std::overflow_error("Money overflow");
    korva::Money v = arredondaAcima ? *m + korva::Money::fromRaw(1) : *m;
    if (!v.isZero() && t.startsWith(u'-')) v = -v;
    return v;
}

void TNumEdit::SetValorExato(korva::Money v) {
    setText(QString::fromStdString(v.format(std::min(decimals_, korva::Money::kDecimals))));
    if (hasFocus()) selectAll();
    update();
}

QString TNumEdit::formataFixo(double v) const {
    QLocale br = localeBr();
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    return br.toString(v, 'f', decimals_);
}

void TNumEdit::SetValue(double v) {
    setText(formataFixo(v));
    if (hasFocus()) selectAll();
    update();
}

QString TNumEdit::TextoExibido() const {
    if (hasFocus()) return text();
    if (showSeparator_) return localeBr().toString(Value(), 'f', decimals_);
    return formataFixo(Value());
}

void TNumEdit::bipe() {
    QApplication::beep();
    emit beeped();
}

bool TNumEdit::cabe(const QString& texto) const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    // The line edit keeps 2 pixels on each side and one for the caret.
    return fontMetrics().horizontalAdvance(texto) <= r.width() - 5;
}

void TNumEdit::digita(QKeyEvent* original, QChar k) {
    QString novo = text();
    const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
    novo.replace(inicio, selectedText().size(), k);
    if (!cabe(novo)) return bipe();  // input stops at the visible width
    QKeyEvent ev(QEvent::KeyPress, original->key(), original->modifiers(), QString(k));
    LineEditBase::keyPressEvent(&ev);
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    // Read-only: the edit's own handling refuses changes; the sign toggle and
    // the decimal cut below would otherwise change the text.
    if (QLineEdit::isReadOnly()) return LineEditBase::keyPressEvent(e);

    const int tecla = e->key();
    if (e->modifiers() & Qt::ControlModifier) {
        if (tecla >= Qt::Key_A && tecla <= Qt::Key_Z && tecla != Qt::Key_C && tecla != Qt::Key_V && tecla != Qt::Key_X)
            return bipe();  // only copy, paste and cut among the control characters
        return LineEditBase::keyPressEvent(e);
    }
    const QString t = e->text();
    // Keys without a character (arrows, Home, Delete) and Backspace, Enter,
    // Tab and Escape keep their usual meaning.
    if (t.isEmpty() || t.at(0) < QChar(u' ') || t.at(0) == QChar(0x7f)) return LineEditBase::keyPressEvent(e);

    QChar k = t.at(0);
    if (k == u',' || k == u'.') k = kSeparador;
    if (!ehDigito(k) && k != kSeparador && k != u'-') return bipe();
    // Nothing may be typed in front of the minus sign.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && k != u'-') return bipe();
    if (k == kSeparador && decimals_ == 0) return bipe();

    const QString atual = text();
    const bool tudoSelecionado = selectedText().size() == atual.size();
    const int posSeparador = int(atual.indexOf(kSeparador));

    if (k == u'-') {
        if (tudoSelecionado) return digita(e, k);
        e->accept();
        const double v = Value();
        int pos = cursorPosition();
        QString novo = atual;
        if (v > 0) {
            novo.prepend(u'-');
            ++pos;
        } else if (v < 0) {
            novo.remove(0, 1);
            pos = std::max(0, pos - 1);
        } else {
            return;  // zero has no sign
        }
        setText(novo);
        setCursorPosition(pos);  // the caret stays on the same digit
        return;
    }

    if (k == kSeparador) {
        if (!tudoSelecionado) {
            if (posSeparador >= 0) {
                e->accept();
                setCursorPosition(posSeparador + 1);
                return;
            }
            const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
            const int depois = int(atual.size()) - pos;
            if (depois > decimals_) {
                QString cortado = atual;
                cortado.chop(depois - decimals_);
                setText(cortado);
                setCursorPosition(pos);
            }
        }
        return digita(e, k);
    }

    // A digit: once the decimals are full, a digit typed among them pushes the
    // last one out; at the end it is refused.
    if (posSeparador >= 0 && cursorPosition() > posSeparador && !hasSelectedText() &&
        atual.size() - posSeparador - 1 >= decimals_) {
        const int pos = cursorPosition();
        if (pos >= atual.size()) return bipe();
        setText(atual.left(atual.size() - 1));
        setCursorPosition(pos);
    }
    digita(e, k);
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
    setText(formataFixo(Value()));  // thousands separators disappear while editing
    LineEditBase::focusInEvent(e);
    entrou_ = true;
    if (!devolvendoFoco_) emit entered();
    selectAll();
    cliqueSemFoco_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    LineEditBase::mousePressEvent(e);
    // The click that brought the focus selects the whole text, after placing the caret.
    if (cliqueSemFoco_ && e->button() == Qt::LeftButton) selectAll();
    cliqueSemFoco_ = false;
}

bool TNumEdit::dentroDaFaixa(double v) const {
    return (minValue_ == 0 && maxValue_ == 0) || (minValue_ <= v && v <= maxValue_);
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
    cliqueSemFoco_ = false;
    // Only a real exit is checked: not a popup or message box taking the focus
    // for a while, nor a window closing.
    const bool saida = entrou_ && ehSaidaDoControle(e->reason()) && isVisible() && window()->isVisible();
    LineEditBase::focusOutEvent(e);
    update();
    if (!saida) return;
    if (dentroDaFaixa(Value())) {
        entrou_ = false;
        emit exited();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        bipe();
    selectAll();
    devolvendoFoco_ = true;
    setFocus(Qt::OtherFocusReason);
    devolvendoFoco_ = false;
}

void TNumEdit::paintEvent(QPaintEvent* e) {
    if (hasFocus()) return LineEditBase::paintEvent(e);
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = style()
                        ->subElementRect(QStyle::SE_LineEditContents, &opt, this)
                        .marginsRemoved(textMargins())
                        .adjusted(2, 0, -2, 0);
    p.setClipRect(r);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, TextoExibido());
}

}  // namespace korva::widgets
