#pragma once
// TF_PesquisaGlobal5Report: the module-wide search dialog created at load (F_PesquisaGlobal5Report).
// Placeholder so the load order is already right; the search-dialog work fills it.
#include <QDialog>

namespace korva::frame {

class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

}  // namespace korva::frame
