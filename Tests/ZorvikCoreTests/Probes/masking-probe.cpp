// Masks each line of standard input with this process's own vault and prints
// the results, one per line.
#include "Redaction/Redaction.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream input(stdin);
    QString line;
    while (input.readLineInto(&line))
        std::printf("%s\n", zorvik::Redaction::mask(line, zorvik::RedactionOptions::secrets).toUtf8().constData());
    return 0;
}
