#pragma once
// TF_PesquisaGlobal5: the module-wide search dialog created at load (F_PesquisaGlobal5).
// Placeholder so the load order is already right; the search-dialog work fills it.
#include <QDialog>

namespace korva::frame {

class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

}  // namespace korva::frame
