#pragma once
// TF_PesquisaGlobal2: the module-wide search dialog created at load (F_PesquisaGlobal2).
// Placeholder so the load order is already right; the search-dialog work fills it.
#include <QDialog>

namespace korva::frame {

class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

}  // namespace korva::frame
