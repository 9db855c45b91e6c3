#pragma once

#include "desktop/ErrorBox.h"
#include "shell/PhoneApplication.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// The frame of a test PC program: a phone application in the working folder
// named by its first argument, which runs a short script and prints what
// happened as one JSON object a line.

inline void print(const QJsonObject &record)
{
    std::fputs(QJsonDocument(record).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// How many error boxes the PC has met so far; each is printed, not shown.
inline int &printedErrors()
{
    static int count = 0;
    return count;
}

// Starts the application, enters the working folder and hands the rest of the
// arguments, the script, to run.
template <typename Run>
int runTestPc(int argc, char *argv[], const char *program, Run run)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    preparePhoneApplication(QStringLiteral("携帯電話指導用ソフトTavoroLAN"));
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty() || !QDir::setCurrent(arguments.takeFirst())) {
        std::fprintf(stderr, "usage: %s FOLDER [COMMAND...]\n", program);
        return 2;
    }
    ErrorBox::setRecorder([](const QString &, const QString &text) {
        ++printedErrors();
        print({{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("text"), text}});
    });
    return run(arguments);
}
