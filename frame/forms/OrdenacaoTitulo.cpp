/*
 * Turns a click on a grid title into a new ORDER BY: the column is resolved to its dataset and
 * field name, the dataset's SQL is rewritten, and the dataset is opened again. The sort order is
 * kept nowhere here but in that SQL text, so each click starts from what the one before left
 * there.
 */
#include "forms/OrdenacaoTitulo.h"

#include <QApplication>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "grid/Grid.h"
#include "shared/RotinasBanco.h"

namespace korva::frame {

namespace {

// The hourglass while the query reopens, back to normal also on error.
struct Ampulheta {
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack; a copy would restore twice what was set once.
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

QStringList linhas(const korva::db::SqlLines& sql) {
    QStringList l;
    for (const std::string& s : sql) l << QString::fromStdString(s);
    return l;
}

void defineLinhas(korva::db::SqlLines& sql, const QStringList& l) {
    sql.clear();
    for (const QString& s : l) sql.add(s.toStdString());
}

}  // namespace

void OrdenaTitulo5(korva::db::Dataset& ds, const QString& campo) {
    Ampulheta a;
    QStringList l = linhas(ds.SQL());
    OrdenaSQL(l, campo);
    defineLinhas(ds.SQL(), l);
    ds.Open();
}

void OrdenaTituloGrade5(const korva::grid::Grid* grade, int coluna) {
    korva::db::Dataset* ds = nullptr;
    QString campo;
    if (grade && CampoDaColuna(*grade, coluna, ds, campo)) OrdenaTitulo5(*ds, campo);
}

QString OrdenaTitulo2(korva::db::Dataset& ds, const QString& campo) {
    Ampulheta a;
    const QString f = CampoEntreAspas(campo);
    QString texto = QString::fromStdString(ds.SQL().text());
    const QString direcao = texto.contains("ORDER BY " + f + " ASC /* ORDER ASC */")
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : QStringLiteral(" ASC /* ORDER ASC */");
    // A marker already there means the statement can be cut and reused; wrapping it again would
    // nest it one level deeper per click.
    const qsizetype marca = texto.indexOf(MarcadorOrderBy);
    if (marca >= 0)
        texto.truncate(marca);
    else
        texto = "SELECT * FROM (" + texto + ") X";
    ds.SQL().setText(texto.toStdString());
    ds.SQL().add(MarcadorOrderBy.toStdString());
    ds.SQL().add(("ORDER BY " + f + direcao).toStdString());
    ds.Open();
    return f;
}

bool CampoDaColuna(const korva::grid::Grid& grade, int coluna, korva::db::Dataset*& ds, QString& campo) {
    auto* modelo = qobject_cast<korva::db::DatasetModel*>(grade.model());
    if (!modelo || !modelo->dataset() || coluna < 0 || coluna >= grade.columnCount()) return false;
    const korva::grid::Column& c = grade.column(coluna);
    campo = c.field;
    // A column without a field name of its own takes the one the model reports for its model
    // column. ds stays untouched on every false return.
    if (campo.isEmpty() && c.modelColumn >= 0)
        campo = modelo->headerData(c.modelColumn, Qt::Horizontal, korva::db::DatasetModel::FieldNameRole).toString();
    if (campo.isEmpty()) return false;
    ds = modelo->dataset();
    return true;
}

}  // namespace korva::frame
