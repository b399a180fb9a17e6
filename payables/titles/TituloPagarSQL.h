#pragma once
// The statements of the title dataset: the register query with its computed
// columns and optional criteria blocks, the insert, modify and delete
// statements, and the register's company list.
#include <QString>
#include <QStringList>

namespace korva::payables {

// The register query as designed (every criteria block switched on).
QString SqlTituloPagar();
// The names of every criteria block of the query ("CRITERIO-A", ...).
const QStringList& BlocosCriterio();
// The parameter of each search field, by the field's index (block "CRITERIO-NN").
const QStringList& ParametrosPesquisa();
// Every parameter of the query, in upper case.
const QStringList& ParametrosTituloPagar();

QString SqlInsertTituloPagar();
QString SqlModifyTituloPagar();
QString SqlDeleteTituloPagar();

// Permitted companies plus (0, "<Todas>"), ordered by the text.
QString SqlEmpresaTitulo();

// The stored columns written by the insert (the modify leaves out the key and
// the insert-only columns).
const QStringList& ColunasGravadas();
const QStringList& ColunasSoInsercao();

}  // namespace korva::payables
