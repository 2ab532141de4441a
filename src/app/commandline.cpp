#include "app/commandline.h"

#include "core/appmodel.h"

#include <QCommandLineParser>

namespace CommandLine {

bool answerInformational(const QStringList& arguments, QTextStream& out) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Live sale alerts and revenue dashboards for your apps."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Single-dash words stay whole, so that Qt's "-reverse" is never read as "-r -e -v …".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Unknown options are not an error here; parse() still records the ones it knows.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        out << parser.helpText();
        return true;
    }
    if (parser.isSet(version)) {
        out << "Pennyloft " << AppModel::appVersionString() << '\n';
        return true;
    }
    return false;
}

} // namespace CommandLine
