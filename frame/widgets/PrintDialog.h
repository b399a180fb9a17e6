#pragma once
// The print dialog component of the windows (PrintDialog1): Execute shows
// the print dialog through the UI service, proposing Setup; on OK Setup holds
// the user's choice. Without PageNumbers no page range is taken from the
// answer (all pages).
#include <QObject>

#include "ui/UiService.h"

namespace korva::widgets {

class PrintDialog : public QObject {
    Q_OBJECT
public:
    explicit PrintDialog(QObject* parent = nullptr);

    korva::ui::PrintSetup Setup;
    bool PageNumbers = false;

    // False when the user cancelled (Setup is then unchanged).
    bool Execute();
};

}  // namespace korva::widgets
