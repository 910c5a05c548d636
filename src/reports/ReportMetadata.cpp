#include "reports/ReportMetadata.h"

#include <cstdlib>

namespace {

const QByteArray CreationDateKey = QByteArrayLiteral("/CreationDate (");

// The UTC offset of a local moment as "+03:00", or "Z" at UTC; `separator`
// stands between the hours and the minutes, and PDF's form ends with it too.
QString offsetText(const QDateTime& local, QChar separator, bool endsWithSeparator)
{
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return QStringLiteral("Z");
    const int minutes = std::abs(offset) / 60;
    const QChar zero(u'0');
    return QStringLiteral("%1%2%3%4%5")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, zero)
        .arg(separator)
        .arg(minutes % 60, 2, 10, zero)
        .arg(endsWithSeparator ? QString(separator) : QString());
}

// The moment as the PDF writer writes its creation date: local time and its
// offset, "D:20261212163534+03'00'".
QByteArray pdfDate(const QDateTime& made)
{
    const QDateTime local = made.toLocalTime();
    return (QStringLiteral("D:") + local.toString(QStringLiteral("yyyyMMddHHmmss")) + offsetText(local, u'\'', true))
        .toLatin1();
}

QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString ReportSourceText(const TReportHeader& header)
{
    const QString entry = header.archiveEntry ? QStringLiteral("запись архива № %1").arg(*header.archiveEntry)
                                              : QStringLiteral("в архиве не найден");
    return QStringLiteral("Журнал: SHA-256 %1, %2").arg(header.recordsSha256, entry);
}

QByteArray ReportXmpMetadata(const QString& title, const TReportHeader& header, const QDateTime& made)
{
    const QDateTime local = made.toLocalTime();
    const QString madeText = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + offsetText(local, u':', false);
    const QString xmp =
        QStringLiteral(
            "<?xpacket begin='\uFEFF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n"
            "      <dc:format>application/pdf</dc:format>\n"
            "      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "      <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "      <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt></dc:description>\n"
            "      <dc:source>sha256:%4</dc:source>\n"
            "    </rdf:Description>\n"
            "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
            "xmp:CreatorTool=\"korvi-monitor\" xmp:CreateDate=\"%5\" xmp:ModifyDate=\"%5\"/>\n"
            "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" pdf:Producer=\"Qt %6\"/>\n"
            "    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" "
            "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
            "  </rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end='w'?>")
            .arg(xmlText(title), xmlText(header.author), xmlText(ReportSourceText(header)),
                 xmlText(header.recordsSha256), madeText, QString::fromLatin1(qVersion()));
    return xmp.toUtf8();
}

bool StampCreationDate(QByteArray& pdf, const QDateTime& made)
{
    const qsizetype at = pdf.indexOf(CreationDateKey);
    const qsizetype start = at + CreationDateKey.size();
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(')', start);
    const QByteArray date = pdfDate(made);
    // Of another length only when the offset changed in between, as at a
    // clock change: then the writer's own date stays.
    if (end < 0 || end - start != date.size())
        return false;
    pdf.replace(start, date.size(), date);
    return true;
}
