/*
 * Lets the base class handle the key, then reports a changed row.
 */
#include "shell/MailList.h"

void MailList::keyPressEvent(QKeyEvent *event)
{
    const int rowBefore = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != rowBefore)
        emit rowMovedByKey();
}
