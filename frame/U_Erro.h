#pragma once
// TF_Erro: the error dialog that handles every unhandled exception after
// DBSync. It shows the database's wording of the raw message
// (korva.pkg_erro.mensagem_erro) and keeps the raw text as technical
// information the user can copy. An accounting failure ("CTB_ONLINE") shows
// the recorded inconsistencies instead.
#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace korva::frame {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The handler of unhandled exceptions.
    void Translate(std::exception_ptr E);
    void Translate(const QString& Mensagem);

    QString sMensagemTecnica;
    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* e) override;

private:
    void Traduz();
    // The accounting path; false when the database recorded no inconsistency.
    bool MostraInconsistencias();
};

}  // namespace korva::frame
