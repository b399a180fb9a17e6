/*
 * Runs a lookup from click to result: the button's click handler asks the window for a Pesquisa,
 * Pesquisar passes it to one of three shared search dialogs, and a non-null answer goes to the
 * window's callback. F3 takes the same path, since its event filter only clicks the button. The
 * dialogs are module-wide objects, so a search yields Null while they are not loaded.
 * SqlLinhasFixas builds query text for searches whose rows are constants.
 */
#include "frame/Busca.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"

namespace korva::frame {

namespace {

// The edit is its parent, so the filter lives as long as the edit. The button may be destroyed
// earlier, which the QPointer turns into null.
class FiltroF3 : public QObject {
public:
    FiltroF3(QWidget* edit, QAbstractButton* botao) : QObject(edit), botao_(botao) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F3) return false;
        // Visibility is tested relative to the window, so a button on a hidden page or panel
        // counts as hidden.
        if (botao_ && botao_->isEnabled() && botao_->isVisibleTo(botao_->window())) botao_->click();
        return true;
    }

private:
    QPointer<QAbstractButton> botao_;
};

QString Citado(const QString& s) {
    QString r = s;
    // A quote inside a quoted name must be doubled: a"b becomes "a""b".
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

}  // namespace

korva::db::Value Pesquisar(const Pesquisa& p) {
    if (p.dialogo == Pesquisa::Global) {
        if (!F_PesquisaGlobal) return {};
        auto& q = *F_PesquisaGlobal->Query;
        // The dialog is reused between searches, so its query is closed and the previous text
        // cleared before the new lines go in.
        q.Close();
        q.SQL().clear();
        for (const QString& linha : p.sql.split(QLatin1Char(0x0A))) q.SQL().add(linha.toStdString());
        F_PesquisaGlobal->ResultField = p.resultField;
        F_PesquisaGlobal->WordSearch = p.wordSearch;
        return F_PesquisaGlobal->Open();
    }
    if (p.dialogo == Pesquisa::Global2) {
        if (!F_PesquisaGlobal2) return {};
        return F_PesquisaGlobal2->Open(p.sql, p.resultField, p.defaultField, p.defaultOperator, p.style);
    }
    if (!F_PesquisaGlobal5) return {};
    return F_PesquisaGlobal5->Open(p.sql, p.resultField, p.defaultField, p.defaultOperator, p.style, p.orderField);
}

void LigaF3(QWidget* edit, QAbstractButton* botao) {
    if (edit && botao) new FiltroF3(edit, botao);
}

void LigaBusca(QWidget* edit, QAbstractButton* botao, std::function<std::optional<Pesquisa>()> pesquisa,
               std::function<void(const korva::db::Value&)> escolhido) {
    LigaF3(edit, botao);
    QObject::connect(botao, &QAbstractButton::clicked, botao,
                     Protegido([edit = QPointer<QWidget>(edit), pesquisa, escolhido] {
                         // Focus moves before pesquisa() runs, so a field being left handles its
                         // focus loss before the search reads the current values.
                         if (edit && edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
                         const std::optional<Pesquisa> p = pesquisa();
                         if (!p) return;
                         const korva::db::Value v = Pesquisar(*p);
                         if (v.isNull()) return;  // cancelled: nothing changes
                         escolhido(v);
                     }));
}

QString SqlLinhasFixas(const QStringList& titulos, const std::vector<QStringList>& linhas) {
    QStringList selects;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        QStringList colunas;
        for (int c = 0; c < titulos.size(); ++c) {
            // The titles fix the column count: with two titles, a one-cell row is padded with an
            // empty literal and a third cell is dropped. UNION ALL needs equal counts and takes
            // its column names from the first SELECT, hence the aliases on row 0 alone. No rows
            // give an empty string.
            QString col = LiteralSql(c < linhas[i].size() ? linhas[i][c] : QString());
            if (i == 0) col += QLatin1Char(' ') + Citado(titulos[c]);
            colunas << col;
        }
        selects << QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL");
    }
    return selects.join(QStringLiteral(" UNION ALL "));
}

}  // namespace korva::frame
