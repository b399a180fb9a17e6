#pragma once
// Shows chosen fields of a dataset in a grid, in the given order and under
// the given titles; the other fields stay out of sight.
#include <QHeaderView>
#include <QString>
#include <utility>
#include <vector>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "widgets/Controls.h"

namespace korva::payables {

// The grid's header shows the field's title.
class ModeloGradeTitulo : public korva::db::DatasetModel {
public:
    using korva::db::DatasetModel::DatasetModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) role = DisplayLabelRole;
        return korva::db::DatasetModel::headerData(section, o, role);
    }
};

using ColunasGrade = std::vector<std::pair<const char*, const char*>>;  // field, title

// `modelo` (a ModeloGradeTitulo of `ds` made by the caller, owned by the
// grid) replaces the plain one.
inline korva::widgets::DBGrid* CriaGrade(QWidget* pai, const QString& nome, korva::db::Dataset& ds,
                                         ColunasGrade colunas, ModeloGradeTitulo* modelo = nullptr) {
    auto* g = new korva::widgets::DBGrid(pai);
    g->setObjectName(nome);
    if (modelo)
        modelo->setParent(g);
    else
        modelo = new ModeloGradeTitulo(&ds, g);
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto ajusta = [g, &ds, colunas] {
        if (!ds.Active()) return;
        auto* h = g->horizontalHeader();
        for (int i = 0; i < ds.FieldCount(); ++i) g->setColumnHidden(i, true);
        int pos = 0;
        for (const auto& [campo, titulo] : colunas) {
            auto* f = ds.FindField(campo);
            if (!f) continue;
            f->SetDisplayLabel(titulo);
            g->setColumnHidden(f->Index(), false);
            h->moveSection(h->visualIndex(f->Index()), pos++);
        }
    };
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, g, ajusta);
    ajusta();
    return g;
}

}  // namespace korva::payables
