// Every dataset the module opens on the demo database, walked through the
// register and every tab of the detail window on an order of each status:
// each field's type is the type of the column it reads (the stored column of
// that name in a table the query names), and no number comes through a field
// whose type nothing declared (such a field would take whatever type its
// value had).
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <set>

#include "frame/Modulo.h"
#include "module/Unidades.h"
#include "module/tests/JanelasModulo.h"
#include "module/tests/Telas.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using korva::modulo::teste::NaJanela;

// The kind of value a field type holds; integer widths do not matter here.
std::string familia(FieldType t) {
    switch (t) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
        case FieldType::Boolean:
            return "inteiro";
        case FieldType::Float:
            return "número";
        case FieldType::Currency:
        case FieldType::BCD:
            return "decimal";
        case FieldType::String:
        case FieldType::Memo:
            return "texto";
        default:
            return db::fieldTypeName(t);
    }
}

class TiposCampos : public korva::modulo::teste::JanelasModulo {
protected:
    // Declared types of a table's columns, by column name.
    const std::map<std::string, db::OracleType>& colunas(const std::string& tabela) {
        auto it = tabelas.find(tabela);
        if (it != tabelas.end()) return it->second;
        std::map<std::string, db::OracleType> tipos;
        try {
            db::Cursor c = db->query("SELECT * FROM " + tabela + " WHERE 1 = 0");
            for (int i = 0; i < c.columnCount(); ++i) tipos[c.columnName(i)] = c.columnType(i);
        } catch (const db::DbError&) {
            // a view or name the stand-in lacks: nothing to compare with
        }
        return tabelas[tabela] = tipos;
    }

    void confere(db::Dataset& q) {
        if (!q.Active()) return;
        const QString sql = QString::fromStdString(q.SQL().text());
        std::vector<std::string> lidas;
        static const QRegularExpression nome(QStringLiteral("\\b(KORVA[A-Z_]*\\.[A-Z_0-9]+)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (auto m = nome.globalMatch(sql); m.hasNext();)
            lidas.push_back(m.next().captured(1).toUpper().toStdString());
        const std::string quem =
            q.objectName().isEmpty() ? sql.left(60).simplified().toStdString() : q.objectName().toStdString();
        for (int i = 0; i < q.FieldCount(); ++i) {
            const db::Field& f = q.Fields(i);
            if (f.Kind() != db::FieldKind::Data) continue;
            const std::string chave = quem + "." + f.FieldName();
            if (!vistos.insert(chave).second) continue;
            ++campos;
            if (f.DataType() == FieldType::Unknown) {
                for (int r = 0; r < q.rowCount(); ++r)
                    if (q.valueAt(r, i).isNumber()) {
                        problemas.insert(chave + ": número sem tipo declarado");
                        break;
                    }
                continue;
            }
            std::set<std::string> esperadas;
            for (const auto& t : lidas) {
                const auto& c = colunas(t);
                auto it = c.find(f.FieldName());
                if (it != c.end()) esperadas.insert(familia(db::fieldTypeOf(it->second)));
            }
            // Only a name that means one kind of column in the tables read, and
            // only among numbers: a DECODE or TO_CHAR under a column's name is text by design.
            const auto numero = [](const std::string& x) { return x == "inteiro" || x == "decimal" || x == "número"; };
            if (esperadas.size() == 1 && *esperadas.begin() != familia(f.DataType()) && numero(*esperadas.begin()) &&
                numero(familia(f.DataType())))
                problemas.insert(chave + ": " + familia(f.DataType()) + ", a coluna é " + *esperadas.begin());
        }
    }
    void confereTudo() {
        for (QWidget* w : QApplication::topLevelWidgets())
            for (auto* q : w->findChildren<db::Dataset*>()) confere(*q);
        confere(*tabela);
        if (registro)
            for (auto* q : registro->findChildren<db::Dataset*>()) confere(*q);
    }
    void percorre(QTabWidget* abas) {
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isTabVisible(i) || !abas->isTabEnabled(i)) continue;
            abas->setCurrentIndex(i);
            QCoreApplication::processEvents();
            confereTudo();
            for (auto* t : abas->widget(i)->findChildren<QTabWidget*>()) percorre(t);
        }
    }

    std::map<std::string, std::map<std::string, db::OracleType>> tabelas;
    std::set<std::string> vistos, problemas;
    int campos = 0;
};

TEST_F(TiposCampos, EveryFieldOfTheModuleTakesItsDeclaredColumnType) {
    registro = std::make_unique<TF_OrdemCompra>();
    registro->show();
    confereTudo();
    for (const char* situacao : kSituacoes) {
        const db::Value id = ordemDaSituacao(situacao);
        ASSERT_FALSE(id.isNull()) << situacao;
        abre(id, [&](TF_OrdemCompraDetalhe* d) {
            confereTudo();
            for (auto* t : d->findChildren<QTabWidget*>()) percorre(t);
        });
    }
    EXPECT_GT(campos, 100);  // the walk reached the detail window's datasets
    std::string todos;
    for (const auto& p : problemas) todos += p + "\n";
    EXPECT_TRUE(problemas.empty()) << todos;
}

}  // namespace
}  // namespace korva::purchase::teste
