/*
 * Builds a fixed-size dialog wholly in its constructor, placing each child at dialog-unit
 * coordinates that are converted to pixels from the dialog font's metrics.
 */
#include "app/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/app_texts.h"
#include "app/dialog_units.h"

namespace tolvane::app {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    // Set before the units are measured, as they come from font(); otherwise the layout would not
    // match the text shown.
    setFont(DialogFont());
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(DialogXToPixels(235, units), DialogYToPixels(103, units));

    auto* icon = new QLabel(this);
    const QRect iconRect = DialogRectToPixels(11, 17, 20, 20, units);
    icon->setGeometry(iconRect);
    icon->setPixmap(QIcon(QStringLiteral(":/tolvane.png")).pixmap(iconRect.size()));

    auto* name =
        new QLabel(QString::fromUtf8(kAboutVersionLine).arg(QStringLiteral(TOLVANE_VERSION)), this);
    // Plain text keeps Qt from detecting markup in the string.
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(DialogRectToPixels(40, 10, 119, 8, units));

    auto* notice = new QLabel(QString::fromUtf8(kAboutNotice), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->setGeometry(DialogRectToPixels(40, 27, 161, 69, units));

    auto* ok = new QPushButton(QString::fromUtf8(kOkCaption), this);
    ok->setGeometry(DialogRectToPixels(178, 7, 50, 14, units));
    ok->setDefault(true);
    ok->setFocus();
    // The dialog is the parent of the button and labels, so it deletes them.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace tolvane::app
