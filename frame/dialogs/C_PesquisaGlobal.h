#pragma once
// TF_PesquisaGlobal: the module-wide search dialog created at load (F_PesquisaGlobal).
// Placeholder so the load order is already right; the search-dialog work fills it.
#include <QDialog>

namespace korva::frame {

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

}  // namespace korva::frame
