#pragma once
// TF_Preview: the report preview window. A window that previews a report
// creates one, calls Execute with its report and frees it afterwards.
#include <QDialog>
#include <exception>
#include <memory>

#include "report/Layout.h"
#include "report/ReportViewer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QAction;

namespace korva::frame {

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Shows the report modally; the report is laid out when the page field
    // first takes focus. Errors of the layout leave here, after the window closed.
    void Execute(korva::report::Report& Report);
    // The same for pages already laid out.
    void Execute(std::shared_ptr<const korva::report::Document> doc);
    // Prepares without showing (Execute = Prepara + exec).
    void Prepara(korva::report::Report& Report);
    void Prepara(std::shared_ptr<const korva::report::Document> doc);

    // Zoom applied when the report is generated (the listings ask for the whole page).
    korva::report::ReportViewer::Zoom ZoomInicial = korva::report::ReportViewer::Zoom::PageWidth;

    bool Executed = false;

    korva::report::ReportViewer* ppViewer1;
    QWidget* Panel1;
    QLabel* L_Status;
    QToolBar* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* B_SalvaPdf;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QLineEdit* NumEdit1;
    QComboBox* ComboZoom;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    // Returns true when the key was taken.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers shift);
    void ComboZoomChange(int index);
    void B_ImprimeClick();
    void B_SalvaPdfClick();
    void ppViewer1PageChange(int page);
    void ppViewer1StatusChange(const QString& status);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QToolButton* toolButton(const QString& name, const QString& text, const QString& hint);
    korva::report::Report* report_ = nullptr;
    std::shared_ptr<const korva::report::Document> doc_;
    std::exception_ptr failure_;
};

}  // namespace korva::frame
