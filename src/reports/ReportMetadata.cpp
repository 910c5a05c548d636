#include "reports/ReportMetadata.h"

namespace {

// The PDF writer's form of a date in its information dictionary.
const QByteArray CreationDateKey = QByteArrayLiteral("/CreationDate (D:");
const QString PdfDateFormat = QStringLiteral("yyyyMMddHHmmss");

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

QByteArray ReportXmpMetadata(const QString& title, const TReportHeader& header, const QDateTime& madeUtc)
{
    const QString made = madeUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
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
                 xmlText(header.recordsSha256), made, QString::fromLatin1(qVersion()));
    return xmp.toUtf8();
}

bool StampCreationDate(QByteArray& pdf, const QDateTime& madeUtc)
{
    const qsizetype at = pdf.indexOf(CreationDateKey);
    const QByteArray date = madeUtc.toUTC().toString(PdfDateFormat).toLatin1();
    const qsizetype start = at + CreationDateKey.size();
    if (at < 0 || start + date.size() + 2 > pdf.size() || pdf.mid(start + date.size(), 2) != "Z)")
        return false;
    pdf.replace(start, date.size(), date);
    return true;
}
