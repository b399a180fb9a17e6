#pragma once
// TNumEdit: the single-line edit for amounts, weights, prices and page
// numbers. Its value lives in its text: focused, the user edits a plain number
// ("1234,50"); unfocused it shows thousands separators ("1.234,50") when
// ShowSeparator is set. Always the module's pt-BR conventions (decimal comma,
// thousands dot), whatever the system locale.
#include <functional>

#include "core/Money.h"
#include "widgets/Controls.h"

namespace korva::widgets {

class TNumEdit : public LineEditBase, public CustomEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);  // 0 .. 255, like the byte it stands for
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool s);
    // The accepted range, tested when the control is left; both 0: no range.
    double MinValue() const { return minValue_; }
    void SetMinValue(double v) { minValue_ = v; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double v) { maxValue_ = v; }
    // Parsed from the text: its digits and first decimal comma, negative when
    // the text starts with "-"; a text without digits reads 0.
    double Value() const;
    // The text becomes the value with Decimals decimals, no thousands separators.
    void SetValue(double v);
    // The same value as an exact decimal (no binary fraction in a stored
    // amount); digits beyond the fourth decimal round half away from zero.
    korva::Money ValorExato() const;
    void SetValorExato(korva::Money v);

    // Called (with the control) when it is left with a value out of range;
    // without it the control beeps. Either way the focus stays.
    std::function<void(QObject* sender)> OnOutOfRange;

    // What the control shows now: the raw text while focused, else the formatted value.
    QString TextoExibido() const;

signals:
    void entered();  // the control took the focus
    void exited();   // the control was left with a value in range
    void beeped();   // a key was refused, or a value out of range without OnOutOfRange

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString formataFixo(double v) const;
    void bipe();
    // Types k as an ordinary key would, unless it would run past the visible width.
    void digita(QKeyEvent* original, QChar k);
    bool cabe(const QString& texto) const;
    bool dentroDaFaixa(double v) const;

    int decimals_ = 2;
    bool showSeparator_ = true;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool entrou_ = false;
    bool cliqueSemFoco_ = false;
    bool devolvendoFoco_ = false;
};

}  // namespace korva::widgets
