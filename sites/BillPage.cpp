// The usage bill: what this PC's logged use of the phone would have cost.
// Looking at the bill is not itself logged.

#include "shell/keitai.h"

#include "platform/TextFile.h"
#include "shell/DataFolder.h"
#include "sites/PageTemplate.h"
#include "sites/UsageBill.h"

void TForm1::MakeBillPage()
{
    PageHtml.clear();
    PageMade = 1;
    LoadTemplate(QStringLiteral("price/price.html"));
    const QList<QByteArray> logLines = TextFile::readLines(DataFolder::perPcFile(DataDir, QStringLiteral("log"), ComputerName));
    FillPlaceholder(ContentPlaceholder, UsageBill::billText(UsageBill::countUsage(logLines)));
    ShowGeneratedPage(QStringLiteral("price/tmp"), QStringLiteral("price.html"));
}
