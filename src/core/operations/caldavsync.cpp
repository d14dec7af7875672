/*
 * Brings a calendar and a CalDAV collection into step by a three-way comparison: the state left by
 * the last pass, a snapshot of the calendar now, and the server's list of ETags. SyncCalendar
 * checks the address, lets one pass per calendar in, loads the state and hands it to Pass::run.
 * That lists and matches first, then receives new resources, settles the known ones and sends up
 * what is left in a pool of unclaimed local items. The state is saved after each settled change,
 * so a pass cut short can be taken up by the next. The new sync token is stored last, when all
 * changes it covers have been dealt with.
 */
#include "core/operations/caldavsync.h"

#include "core/operations/caldavhttp_p.h"
#include "core/operations/caldavlocal_p.h"
#include "core/operations/icalplan_p.h"
#include "core/store/changejournal.h"
#include "core/store/datafile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <libical/ical.h>

#include <algorithm>

namespace tellaro {

namespace {

// What the last passes left in step: one server resource and the items of
// the calendar it stands for (a series stands for several).
struct StateItem
{
    // The hash is the one the item had when it was last in step; a different hash at the same
    // place now means an edit here.
    QByteArray place, hash;
};
struct StateEntry
{
    // The ETag is empty when the server gave none after a write. The ETag listed next then
    // differs, and the resource is fetched and compared. The items are empty for a resource the
    // calendar cannot hold.
    QByteArray href, etag, uid;
    QList<StateItem> items;
};
struct SyncState
{
    // Token and entries are valid for this collection alone; loadState drops them when the address
    // differs.
    QString url;
    QByteArray token;
    QList<StateEntry> entries;
};

SyncState loadState(const QString &dataDir, const QString &url)
{
    // Starts from an empty state, which is also the answer for an absent or unreadable file. The
    // pass then treats each resource as new, and bring() pairs those the calendar already holds
    // with their local items.
    SyncState state;
    state.url = url;
    QFile f(QDir(dataDir).filePath(SyncStateFileName()));
    if (!f.open(QIODevice::ReadOnly))
        return state;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    // The state of another collection says nothing about this one.
    if (o.value(QStringLiteral("url")).toString() != url)
        return state;
    state.token = o.value(QStringLiteral("token")).toString().toUtf8();
    for (const QJsonValue v : o.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        StateEntry entry;
        entry.href = e.value(QStringLiteral("href")).toString().toUtf8();
        entry.etag = e.value(QStringLiteral("etag")).toString().toUtf8();
        entry.uid = e.value(QStringLiteral("uid")).toString().toUtf8();
        for (const QJsonValue i : e.value(QStringLiteral("items")).toArray()) {
            const QJsonArray pair = i.toArray();
            entry.items << StateItem{pair.at(0).toString().toUtf8(),
                                     pair.at(1).toString().toUtf8()};
        }
        // The href is the key to the server's listing; an entry without one could not be matched
        // to anything.
        if (!entry.href.isEmpty())
            state.entries << entry;
    }
    return state;
}

// The state is not part of an undo step: undoing what a pass received makes
// the calendar differ from what the state says was synced, so the next pass
// sends the restored items up (what the user asked for). Restoring the state
// with the data would have the next pass bring the undone changes back.
bool saveState(const QString &dataDir, const SyncState &state, FileError *error)
{
    const JournalPause notUndone(dataDir);
    QJsonArray entries;
    for (const StateEntry &entry : state.entries) {
        QJsonArray items;
        // Written as the pair [place, hash]; loadState reads the two by position, so their order
        // must stay.
        for (const StateItem &item : entry.items)
            items.append(QJsonArray{QString::fromUtf8(item.place), QString::fromUtf8(item.hash)});
        entries.append(QJsonObject{{QStringLiteral("href"), QString::fromUtf8(entry.href)},
                                   {QStringLiteral("etag"), QString::fromUtf8(entry.etag)},
                                   {QStringLiteral("uid"), QString::fromUtf8(entry.uid)},
                                   {QStringLiteral("items"), items}});
    }
    const QJsonObject o{{QStringLiteral("url"), state.url},
                        {QStringLiteral("token"), QString::fromUtf8(state.token)},
                        {QStringLiteral("entries"), entries}};
    return WriteDataFileBytes(QDir(dataDir).filePath(SyncStateFileName()),
                              QJsonDocument(o).toJson(QJsonDocument::Compact), error);
}

QByteArray normalEtag(QByteArray etag)
{
    // ETags from listings and from reply headers are compared byte by byte, so both pass through
    // here. A bare abc becomes "abc" in quotes, quoted and W/ forms stay, and an empty one stays
    // empty to mean unknown.
    etag = etag.trimmed();
    if (!etag.isEmpty() && !etag.startsWith('"') && !etag.startsWith("W/"))
        etag = '"' + etag + '"';
    return etag;
}

QByteArray normalHref(const QByteArray &href)
{
    const QByteArray h = href.trimmed();
    if (h.startsWith("http://") || h.startsWith("https://"))
        return QUrl::fromEncoded(h).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    return h;
}

struct RemoteChange
{
    QByteArray href, etag;
    bool removed = false;
};

// A multistatus answer: each member's href with its ETag, or removed.
void parseMultistatus(const QByteArray &body, const QByteArray &collectionPath,
                      QList<RemoteChange> *changes, QByteArray *token)
{
    // Walks the XML with a stack of open element names, so that a href or status can be told apart
    // by its parent. A response is collected in current and handed over at its end tag.
    QXmlStreamReader xml(body);
    QStringList path;
    RemoteChange current;
    bool propOk = false;
    QByteArray propEtag;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The local name without its prefix, so servers may bind the DAV: namespace as they
            // like.
            const QString name = xml.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            path << name;
            if (name == QLatin1String("response")) {
                current = RemoteChange();
            } else if (name == QLatin1String("propstat")) {
                // Each propstat has a status of its own for the properties in it. The ETag is held
                // back until the end tag, as the status may come after it.
                propOk = false;
                propEtag.clear();
            } else if (name == QLatin1String("href") && parent == QLatin1String("response")) {
                current.href = normalHref(xml.readElementText().toUtf8());
                // readElementText has already consumed the end tag, so the name is taken off the
                // stack here; the end branch will not see it. The same holds for the other
                // elements read this way.
                path.removeLast();
            } else if (name == QLatin1String("getetag")) {
                propEtag = normalEtag(xml.readElementText().toUtf8());
                path.removeLast();
            } else if (name == QLatin1String("status")) {
                const QString status = xml.readElementText();
                path.removeLast();
                // A 404 on the response itself is how a sync report marks a removed member. A 404
                // inside a propstat speaks of a property and is not taken for a removal.
                if (parent == QLatin1String("response") && status.contains(QLatin1String(" 404")))
                    current.removed = true;
                else if (parent == QLatin1String("propstat") &&
                         status.contains(QLatin1String(" 200")))
                    propOk = true;
            } else if (name == QLatin1String("sync-token") &&
                       parent == QLatin1String("multistatus")) {
                *token = xml.readElementText().toUtf8();
                path.removeLast();
            }
        } else if (xml.isEndElement()) {
            // Passes over the collection itself, nested collections (a path ending in "/") and
            // responses with neither an ETag nor a removal.
            const QString name = path.isEmpty() ? QString() : path.takeLast();
            if (name == QLatin1String("propstat") && propOk && !propEtag.isEmpty())
                current.etag = propEtag;
            else if (name == QLatin1String("response") && !current.href.isEmpty() &&
                     current.href != collectionPath && !current.href.endsWith('/') &&
                     (current.removed || !current.etag.isEmpty()))
                *changes << current;
        }
    }
}

// The server's resources and ETags: by sync-collection from the last token
// where the server offers it, else by a full listing.
bool listRemote(CalDavHttp &http, const SyncState &state, QHash<QByteArray, QByteArray> *remote,
                QByteArray *newToken, FileError *error)
{
    // Leaves in remote the full list of current resources, whether the server sent all of them or
    // just the differences.
    HttpReply reply;
    const auto syncReport = [&](const QByteArray &token) {
        // The token is the server's opaque text and may hold characters such as "&" or "<", so it
        // is escaped before it goes into the XML.
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                                QString::fromUtf8(token).toHtmlEscaped().toUtf8() +
                                "</d:sync-token><d:sync-level>1</d:sync-level>"
                                "<d:prop><d:getetag/></d:prop></d:sync-collection>";
        // The error statuses are accepted here so that a refused token or an unsupported report
        // leads to a fallback instead of ending the pass.
        return http.request("REPORT", {}, {{"Content-Type", "application/xml"}}, body,
                            {207, 400, 403, 404, 405, 409, 415, 501}, &reply, error);
    };
    QList<RemoteChange> changes;
    remote->clear();
    newToken->clear();
    if (!syncReport(state.token))
        return false;
    // With a token the answer holds differences only; without one it is a complete list.
    bool delta = !state.token.isEmpty();
    if (reply.status != 207 && delta) {
        // A token the server no longer knows: everything from the start.
        if (!syncReport(QByteArray()))
            return false;
        // The answer is now complete. Seeding the list from the state below would bring back
        // resources the server has since deleted.
        delta = false;
    }
    if (reply.status == 207) {
        parseMultistatus(reply.body, http.collectionPath(), &changes, newToken);
        // Resources the server leaves out of the differences are unchanged, so the list starts
        // with the known ones before the changes are laid over it.
        if (delta) {
            for (const StateEntry &entry : state.entries)
                remote->insert(entry.href, entry.etag);
        }
    } else {
        // No sync report to be had: a plain listing of the collection's members. The token stays
        // empty, so the next pass begins with a complete list again.
        newToken->clear();
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/>"
                                "<d:resourcetype/></d:prop></d:propfind>";
        if (!http.request("PROPFIND", {}, {{"Depth", "1"}, {"Content-Type", "application/xml"}},
                          body, {207}, &reply, error))
            return false;
        QByteArray ignored;
        parseMultistatus(reply.body, http.collectionPath(), &changes, &ignored);
    }
    for (const RemoteChange &change : changes) {
        if (change.removed)
            remote->remove(change.href);
        else
            remote->insert(change.href, change.etag);
    }
    return true;
}

QByteArray firstUid(const QByteArray &ics)
{
    // Long lines are unfolded first, else a UID broken over two lines would be cut short. Gives
    // the first UID in the resource, or null when there is none.
    QByteArray unfolded = ics;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "");
    for (const QByteArray &line : unfolded.split('\n')) {
        if (line.startsWith("UID:"))
            return line.mid(4).trimmed();
    }
    return {};
}

QByteArray foldLine(const QByteArray &line)
{
    // Pieces of 75 bytes, then of 74 plus the leading space, so no line is longer than 75 bytes
    // before its CR LF. A line of 200 bytes becomes 75, 74 and 51.
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); i += (i == 0 ? 75 : 74))
        out += (i ? "\r\n " : "") + line.mid(i, i == 0 ? 75 : 74);
    return out + "\r\n";
}

// The place an item planned by the import takes (as SyncItem::place).
QByteArray placeOf(const IcsPlannedItem &item)
{
    // Must spell places exactly as the snapshot does, because the two are compared as strings.
    // Hour 9 and quarter 3 on 5 March 2024 give "slot:20240305:0945".
    if (item.monthNote)
        return "month:" + item.date.toString(QStringLiteral("yyyyMM")).toLatin1();
    const QByteArray day = item.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (item.allDay)
        return "note:" + day;
    return "slot:" + day + ':' + QByteArray::number(item.hour).rightJustified(2, '0') +
           QByteArray::number(item.quarter * 15).rightJustified(2, '0');
}

// A resource's top-level events, each as its unfolded lines without line ends.
struct IcsBlocks
{
    QList<QByteArray> head; // up to the first event
    QList<QList<QByteArray>> events;
    QList<QByteArray> tail; // after the last event
};

IcsBlocks splitEvents(const QByteArray &ics)
{
    // depth is 1 inside an event and 2 inside an alarm within it, so the alarm's END does not
    // close the event. Components outside events, such as time zones, are not counted and go to
    // head or tail line by line.
    QByteArray unfolded = ics;
    unfolded.replace("\r\n", "\n");
    unfolded.replace("\n ", "").replace("\n\t", "");
    IcsBlocks blocks;
    int depth = 0;
    for (const QByteArray &line : unfolded.split('\n')) {
        if (line.isEmpty())
            continue;
        if (depth == 0 && line == "BEGIN:VEVENT")
            blocks.events.append(QList<QByteArray>());
        if (line == "BEGIN:VEVENT" || (depth > 0 && line.startsWith("BEGIN:")))
            ++depth;
        if (depth > 0)
            blocks.events.last() << line;
        else
            (blocks.events.isEmpty() ? blocks.head : blocks.tail) << line;
        // Lowered after the line is stored, so END:VEVENT still belongs to its event.
        if (depth > 0 && line.startsWith("END:"))
            --depth;
    }
    return blocks;
}

QByteArray joinEvents(const IcsBlocks &blocks)
{
    // Lines that stood between two events were gathered in tail and so come out after the last
    // event. Each line is folded afresh.
    QByteArray out;
    const auto put = [&out](const QList<QByteArray> &lines) {
        for (const QByteArray &line : lines)
            out += foldLine(line);
    };
    put(blocks.head);
    for (const QList<QByteArray> &event : blocks.events)
        put(event);
    put(blocks.tail);
    return out;
}

// The value of an event's property as written after its name ("UID" ->
// ":abc"), or null when it has none; sub-components are not looked into.
QByteArray propertyTail(const QList<QByteArray> &event, const QByteArray &name)
{
    // Begins behind BEGIN:VEVENT. The next character must be ":" or ";", so that a longer property
    // name starting the same way does not match.
    for (qsizetype i = 1; i < event.size(); ++i) {
        const QByteArray &line = event.at(i);
        if (line.startsWith("BEGIN:"))
            break;
        if (line.startsWith(name) && line.size() > name.size() &&
            (line.at(name.size()) == ':' || line.at(name.size()) == ';'))
            return line.mid(name.size());
    }
    return {};
}

// A RECURRENCE-ID line's tail as libical writes it, so that two spellings
// of the same value compare equal.
QByteArray normalRecurrenceId(const QByteArray &tail)
{
    // No RECURRENCE-ID stays none: that marks the series' main event, which must not compare equal
    // to an instance.
    if (tail.isEmpty())
        return tail;
    icalproperty *p = icalproperty_new_from_string(QByteArray("RECURRENCE-ID" + tail).constData());
    if (!p)
        return tail;
    // Copied into a QByteArray at once, since the returned buffer belongs to libical.
    const QByteArray written = icalproperty_as_ical_string(p);
    icalproperty_free(p);
    return written.mid(int(qstrlen("RECURRENCE-ID"))).trimmed();
}

// One item as a resource of its own under the given UID.
QByteArray resourceFor(const SyncItem &item, const QByteArray &uid, const QByteArray &timeZone)
{
    // The exported lines end in CR LF. Splitting at LF leaves the CR on each line, so adding "\n"
    // restores them as they were; the UID line alone is written anew.
    QByteArray event;
    for (const QByteArray &line : item.event.split('\n')) {
        if (line.isEmpty())
            continue;
        event += line.startsWith("UID:") ? foldLine("UID:" + uid) : line + '\n';
    }
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Norvale Software//Tellaro//EN\r\n" +
           (item.place.startsWith("slot:") ? timeZone : QByteArray()) + event + "END:VCALENDAR\r\n";
}

// A list, so that each write can add its precondition header to it.
const QList<QPair<QByteArray, QByteArray>> kIcsType = {
    {"Content-Type", "text/calendar; charset=utf-8"}};

// What happened in the calendar to the items of one entry since the last pass.
enum class Side { Unchanged, Changed, Deleted };

// Carries the pool, the match corrections and the step counts of a single run, so an object serves
// one pass. Settings, control, connection and result are held by reference and must outlive it.
class Pass
{
public:
    Pass(const QString &dataDir, const QDate &from, const QDate &to, const Settings &settings,
         const OperationControl &control, CalDavHttp &http, SyncResult &result)
        : m_dataDir(dataDir)
        , m_from(from)
        , m_to(to)
        , m_settings(settings)
        , m_control(control)
        , m_http(http)
        , m_result(result)
        , m_editor(dataDir, settings)
    {}

    bool run(SyncState &state);
    // What the pass changed in the calendar: received, deleted here, kept both.
    int changesHere() const { return m_result.received + m_result.conflicts + m_deletedHere; }

private:
    bool inRange(const QByteArray &place) const
    {
        // A month note is dated the first of its month, so the lower bound moves there for it:
        // with a range from 15 March, "month:202403" still counts. Items out of range are not in
        // the snapshot, and their absence must not be read as a deletion.
        SyncItem probe;
        probe.place = place;
        const QDate d = probe.date();
        return d.isValid() &&
               d >= (place.startsWith("month:") ? m_from.addDays(1 - m_from.day()) : m_from) &&
               d <= m_to;
    }
    bool step(const QString &what)
    {
        // Called before each unit of work, so done counts the finished ones. A cancel is honoured
        // here, between two units, when the state of the last one is already saved.
        m_result.done = m_done;
        m_result.total = m_steps;
        if (m_control.isCancelled()) {
            m_result.setStopped();
            return false;
        }
        m_control.report(what, m_done++, m_steps);
        return true;
    }
    bool save(const SyncState &state) { return saveState(m_dataDir, state, &m_result.error); }
    // A conditional write. One the server refuses as out of date (412) ends
    // the pass; the next one lists everything afresh rather than trusting
    // the token that missed the change.
    bool write(SyncState &state, const QByteArray &method, const QByteArray &href,
               const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body,
               HttpReply *reply)
    {
        // A resource already gone is as good as deleted.
        const QList<long> ok =
            method == "DELETE" ? QList<long>{200, 204, 404} : QList<long>{200, 201, 204};
        if (m_http.request(method, href, headers, body, ok, reply, &m_result.error))
            return true;
        if (reply->status == 412) {
            state.token.clear();
            // A failure to save must not replace the refused write in m_result.error, which is
            // what the user is told about.
            FileError ignored;
            saveState(m_dataDir, state, &ignored);
        }
        return false;
    }
    // A peer's series changed here: each edited instance goes up as an
    // override of the series (its UID and the RECURRENCE-ID of the instance),
    // each removed one as an exception date; the series itself stays as the
    // peer wrote it.
    // *series tells whether the resource is a series at all.
    bool sendSeriesEdits(SyncState &state, StateEntry &entry, const QList<int> &match,
                         const SyncSnapshot &local, bool *series)
    {
        // The state keeps hashes, not texts, so the resource has to be fetched before it can be
        // edited.
        HttpReply got;
        if (!m_http.request("GET", entry.href, {}, {}, {200}, &got, &m_result.error))
            return false;
        const QList<IcsPlannedItem> planned = PlanIcsItems(got.body, m_from, m_to, m_settings);
        *series = std::any_of(planned.cbegin(), planned.cend(),
                              [](const IcsPlannedItem &p) { return !p.recurrenceId.isEmpty(); });
        // Nothing is sent for a resource that is no series; the caller then decides whether a
        // plain replacement will do.
        if (!*series)
            return true;
        IcsBlocks blocks = splitEvents(got.body);
        bool zoneNeeded = false, changed = false;
        for (int k = 0; k < entry.items.size(); ++k) {
            const StateItem &was = entry.items.at(k);
            const int i = match.at(k);
            // Left alone are items outside the range, about which the snapshot says nothing, and
            // those whose text is as last synced.
            if (!inRange(was.place) || (i >= 0 && local.items.at(i).hash == was.hash))
                continue;
            // The state does not record which instance an item was, so it is found again by its
            // place. The first match is taken, but one with the entry's own UID replaces it.
            const IcsPlannedItem *instance = nullptr;
            for (const IcsPlannedItem &p : planned) {
                if (!p.recurrenceId.isEmpty() && placeOf(p) == was.place &&
                    (!instance || p.uid == entry.uid))
                    instance = &p;
            }
            if (!instance)
                continue; // not an instance the series can name
            const QByteArray rid = instance->recurrenceId;
            const QByteArray normalRid = normalRecurrenceId(rid);
            // An instance may already have an override from an earlier edit. It goes first, else
            // the resource would hold two for the same RECURRENCE-ID, or one for an instance that
            // is to be excluded.
            blocks.events.removeIf([&](const QList<QByteArray> &event) {
                return propertyTail(event, "UID") == ':' + instance->uid &&
                       normalRecurrenceId(propertyTail(event, "RECURRENCE-ID")) == normalRid;
            });
            if (i < 0) {
                // The exception belongs in the main event, the one without a RECURRENCE-ID. The
                // tail ":20240305T090000Z" gives "EXDATE:20240305T090000Z", and a TZID parameter
                // is carried over the same way.
                for (QList<QByteArray> &event : blocks.events) {
                    if (propertyTail(event, "UID") == ':' + instance->uid &&
                        propertyTail(event, "RECURRENCE-ID").isNull())
                        event.insert(1, "EXDATE" + rid);
                }
            } else {
                const SyncItem &item = local.items.at(i);
                QList<QByteArray> event;
                for (QByteArray line : item.event.split('\n')) {
                    if (line.endsWith('\r'))
                        line.chop(1);
                    if (line.isEmpty())
                        continue;
                    if (line.startsWith("UID:")) {
                        // The export's own UID gives way to that of the series; UID and
                        // RECURRENCE-ID together make the event an override of this instance.
                        event << "UID:" + instance->uid << "RECURRENCE-ID" + rid;
                        continue;
                    }
                    event << line;
                }
                blocks.events << event;
                zoneNeeded = zoneNeeded || item.place.startsWith("slot:");
            }
            changed = true;
        }
        if (!changed)
            return true;
        if (zoneNeeded && !local.timeZone.isEmpty()) {
            // Without events in it the zone block falls wholly into head. It is added once, and
            // not at all when the resource already defines the same TZID.
            const IcsBlocks zone = splitEvents(local.timeZone);
            for (const QByteArray &line : zone.head) {
                if (line.startsWith("TZID:") && !blocks.head.contains(line) &&
                    !blocks.tail.contains(line)) {
                    blocks.head.append(zone.head);
                    break;
                }
            }
        }
        const QByteArray body = joinEvents(blocks);
        HttpReply reply;
        // The body was built on what was just fetched, while If-Match carries the ETag last
        // synced. A change on the server in between is thus refused instead of overwritten.
        if (!write(state, "PUT", entry.href,
                   kIcsType + QList<QPair<QByteArray, QByteArray>>{{"If-Match", entry.etag}}, body,
                   &reply))
            return false;
        // The new hashes are taken from what the import makes of the sent body, just as for a
        // received resource, so that the next pass compares like with like.
        PredictedResource predicted;
        if (!PredictImport(body, m_scratch.filePath(QStringLiteral("r")), m_from, m_to, m_settings,
                           &predicted, &m_result.error))
            return false;
        entry.items.clear();
        for (const SyncItem &item : predicted.snapshot.items)
            entry.items.append({item.place, item.hash});
        entry.etag = normalEtag(reply.etag);
        ++m_result.sent;
        return true;
    }
    bool fetch(const QByteArray &href, HttpReply *reply, PredictedResource *predicted)
    {
        if (!m_http.request("GET", href, {}, {}, {200}, reply, &m_result.error))
            return false;
        // Each prediction uses the same scratch directory, so one fetch undoes the files of the
        // one before. Bring its items in before fetching again.
        return PredictImport(reply->body, m_scratch.filePath(QStringLiteral("r")), m_from, m_to,
                             m_settings, predicted, &m_result.error);
    }
    // Writes the predicted items into the calendar, taking over those an
    // earlier, interrupted pass already wrote; true with *added when any was new.
    bool bring(const PredictedResource &predicted, QList<StateItem> *items, bool *added)
    {
        items->clear();
        *added = false;
        for (const SyncItem &item : predicted.snapshot.items) {
            // Recorded whether or not it has to be written: the entry stands for all items of the
            // resource.
            items->append({item.place, item.hash});
            const qsizetype pooled = m_unclaimed.indexOf({item.place, item.hash});
            if (pooled >= 0) {
                // One pooled item is taken per match, so two equal notes need two in the pool.
                // Leaving the pool also keeps the item from being sent up as new.
                m_unclaimed.removeAt(pooled);
                continue;
            }
            if (!m_editor.add(predicted, item, &m_result.error))
                return false;
            *added = true;
        }
        return true;
    }
    bool removeItems(const StateEntry &entry)
    {
        for (const StateItem &item : entry.items) {
            // Items outside the range stay in the calendar. An item edited since the last pass
            // stands under a new hash, which m_current supplies; otherwise the state's hash is
            // used.
            if (inRange(item.place) &&
                !m_editor.remove(item.place,
                                 m_current.value(item.place + '|' + item.hash, item.hash),
                                 &m_result.error))
                return false;
        }
        return true;
    }

    QString m_dataDir;
    QDate m_from, m_to;
    const Settings &m_settings;
    const OperationControl &m_control;
    CalDavHttp &m_http;
    SyncResult &m_result;
    SyncLocalEditor m_editor;
    QTemporaryDir m_scratch;
    QList<QPair<QByteArray, QByteArray>> m_unclaimed; // local items no entry stands for
    QHash<QByteArray, QByteArray> m_current;          // "place|state hash" -> the local hash now
    int m_done = 0, m_steps = 0;
    // Counted apart from m_result.deleted, which also includes deletions made on the server.
    int m_deletedHere = 0;
};

bool Pass::run(SyncState &state)
{
    // Works in a fixed order: list, match, receive, settle, send. On false the reason is in
    // m_result, and the state on disk is that of the last save.
    const QString host = m_http.serverName();
    m_control.report(QStringLiteral("Listing the events on ") + host, 0, 0);
    QHash<QByteArray, QByteArray> remote;
    QByteArray newToken;
    if (!listRemote(m_http, state, &remote, &newToken, &m_result.error))
        return false;
    // Taken once, so local and the indexes into it describe the calendar as it stood before this
    // pass changed anything.
    SyncSnapshot local;
    if (!TakeSnapshot(m_dataDir, m_from, m_to, m_settings, &local, &m_result.error))
        return false;

    // Which local item each synced item is now: the same text at its place
    // first, then what else stands at that place (an edit).
    QHash<QByteArray, QList<int>> byPlace;
    for (int i = 0; i < local.items.size(); ++i)
        byPlace[local.items.at(i).place] << i;
    // A local item can stand for one synced item at most. Exact matches are made for all entries
    // before any edit is guessed. Say A and B were synced and the day now holds B and A2: in a
    // single loop A would take B, and B would be left with A2.
    QList<bool> claimed(local.items.size(), false);
    QList<QList<int>> match(state.entries.size()); // per entry item: local index or -1
    for (int e = 0; e < state.entries.size(); ++e) {
        const StateEntry &entry = state.entries.at(e);
        match[e].fill(-1, entry.items.size());
        for (int k = 0; k < entry.items.size(); ++k) {
            for (const int i : byPlace.value(entry.items.at(k).place)) {
                if (!claimed.at(i) && local.items.at(i).hash == entry.items.at(k).hash) {
                    claimed[i] = true;
                    match[e][k] = i;
                    break;
                }
            }
        }
    }
    for (int e = 0; e < state.entries.size(); ++e) {
        const StateEntry &entry = state.entries.at(e);
        for (int k = 0; k < entry.items.size(); ++k) {
            // An item out of range keeps -1 without counting as deleted; see the tally further
            // down.
            if (match[e][k] >= 0 || !inRange(entry.items.at(k).place))
                continue;
            for (const int i : byPlace.value(entry.items.at(k).place)) {
                if (!claimed.at(i)) {
                    claimed[i] = true;
                    match[e][k] = i;
                    // Lets removeItems find the edited item, which no longer has the hash in the
                    // state.
                    m_current.insert(entry.items.at(k).place + '|' + entry.items.at(k).hash,
                                     local.items.at(i).hash);
                    break;
                }
            }
        }
    }
    for (int i = 0; i < local.items.size(); ++i) {
        // New items, and those an interrupted pass wrote without recording an entry. bring() picks
        // out the latter; the rest goes up at the end.
        if (!claimed.at(i))
            m_unclaimed.append({local.items.at(i).place, local.items.at(i).hash});
    }
    // Runs parallel to state.entries, so both must grow together.
    QList<Side> localSide;
    QSet<QByteArray> known;
    for (int e = 0; e < state.entries.size(); ++e) {
        const StateEntry &entry = state.entries.at(e);
        known.insert(entry.href);
        int inRangeItems = 0, missing = 0, changed = 0;
        for (int k = 0; k < entry.items.size(); ++k) {
            if (!inRange(entry.items.at(k).place))
                continue;
            ++inRangeItems;
            if (match[e][k] < 0)
                ++missing;
            else if (local.items.at(match[e][k]).hash != entry.items.at(k).hash)
                ++changed;
        }
        // Of a series with three items in range, one missing makes it Changed and three missing
        // make it Deleted. An entry with no item in range is Unchanged, since nothing is known
        // about it.
        localSide << (inRangeItems && missing == inRangeItems ? Side::Deleted
                      : missing || changed                    ? Side::Changed
                                                              : Side::Unchanged);
    }
    QList<QByteArray> unknown;
    for (auto it = remote.cbegin(); it != remote.cend(); ++it) {
        if (!known.contains(it.key()))
            unknown << it.key();
    }
    // QHash has no fixed order; sorting makes the order of receiving, and so of notes added to the
    // same day, repeatable.
    std::sort(unknown.begin(), unknown.end());
    m_steps = int(unknown.size() + state.entries.size() + m_unclaimed.size());

    // Down: what the server has that is new or changed.
    for (const QByteArray &href : unknown) {
        if (!step(QStringLiteral("Receiving from ") + host))
            return false;
        HttpReply reply;
        PredictedResource predicted;
        if (!fetch(href, &reply, &predicted))
            return false;
        // The ETag sent with the body is preferred, as it belongs to the text just read; the
        // listing is older.
        StateEntry entry{href,
                         normalEtag(reply.etag.isEmpty() ? remote.value(href) : reply.etag),
                         firstUid(reply.body),
                         {}};
        bool added = false;
        if (!bring(predicted, &entry.items, &added))
            return false;
        // Recorded even when it gave no items, so that a resource the calendar cannot hold is not
        // fetched again in each pass.
        state.entries << entry;
        localSide << Side::Unchanged;
        if (added)
            ++m_result.received;
        if (!save(state))
            return false;
    }
    // Covers the entries known before this pass. Those received above sit behind them, have no row
    // in match and need no comparing.
    const int synced = int(match.size());
    QList<bool> drop(state.entries.size(), false);
    for (int e = 0; e < synced; ++e) {
        StateEntry &entry = state.entries[e];
        const bool onServer = remote.contains(entry.href);
        // The server's side is judged by the ETag alone; whether the content differs is seen after
        // fetching.
        const bool serverChanged = onServer && remote.value(entry.href) != entry.etag;
        const Side side = localSide.at(e);
        if (!step(QStringLiteral("Comparing with ") + host))
            return false;
        // When both sides have deleted it, neither branch applies and the entry is simply dropped.
        if (!onServer) {
            if (side == Side::Changed) {
                // Edited here, deleted there: the edit stays and goes up anew.
                for (int k = 0; k < entry.items.size(); ++k) {
                    // Edited items join the pool and go up under a new UID. Items of the entry
                    // left as they were follow the server's deletion.
                    const int i = match[e][k];
                    if (i >= 0 && local.items.at(i).hash != entry.items.at(k).hash)
                        m_unclaimed.append({local.items.at(i).place, local.items.at(i).hash});
                    else if (i >= 0 && !m_editor.remove(entry.items.at(k).place,
                                                        entry.items.at(k).hash, &m_result.error))
                        return false;
                }
            } else if (side == Side::Unchanged) {
                if (!removeItems(entry))
                    return false;
                ++m_result.deleted;
                ++m_deletedHere;
            }
            drop[e] = true;
        } else if (serverChanged) {
            HttpReply reply;
            PredictedResource predicted;
            if (!fetch(entry.href, &reply, &predicted))
                return false;
            QList<StateItem> now;
            for (const SyncItem &item : predicted.snapshot.items)
                now.append({item.place, item.hash});
            // What this side holds now for the entry.
            QList<StateItem> here;
            // In the order of the entry's items, which same() relies on; an item deleted here
            // leaves the list shorter.
            for (int k = 0; k < entry.items.size(); ++k) {
                const int i = match[e][k];
                if (i >= 0)
                    here.append({local.items.at(i).place, local.items.at(i).hash});
            }
            const auto same = [](const QList<StateItem> &a, const QList<StateItem> &b) {
                if (a.size() != b.size())
                    return false;
                for (qsizetype i = 0; i < a.size(); ++i) {
                    if (a.at(i).place != b.at(i).place || a.at(i).hash != b.at(i).hash)
                        return false;
                }
                return true;
            };
            const QByteArray etag =
                normalEtag(reply.etag.isEmpty() ? remote.value(entry.href) : reply.etag);
            // A deletion here is excluded, because two empty lists would also compare equal. It
            // falls to the last branch, where the server's change wins and the item comes back.
            if (side != Side::Deleted && same(now, here)) {
                // Both sides hold the same (a pass cut off after its write).
                entry.items = now;
                entry.etag = etag;
            } else if (side == Side::Changed) {
                // Both changed: the server's version takes the place, the
                // local one stays beside it as a conflict copy.
                QList<QPair<QByteArray, QPair<QString, ScheduleSlot>>> copies;
                for (int k = 0; k < entry.items.size(); ++k) {
                    const int i = match[e][k];
                    if (i < 0)
                        continue;
                    QString note;
                    ScheduleSlot slot;
                    // All the entry's items are taken out, so that the server's version does not
                    // join up with old text in a slot. Copies are kept of the edited ones only.
                    if (!m_editor.remove(local.items.at(i).place, local.items.at(i).hash,
                                         &m_result.error, &note, &slot))
                        return false;
                    if (local.items.at(i).hash != entry.items.at(k).hash)
                        copies.append({local.items.at(i).place, {note, slot}});
                }
                bool added = false;
                if (!bring(predicted, &entry.items, &added))
                    return false;
                // After the server's items, so the copy follows them in the day or slot. It is not
                // listed in the entry: the next pass finds a copied note as new, and a joined slot
                // as edited, and sends it up.
                for (const auto &copy : copies) {
                    if (!m_editor.addConflictCopy(copy.first, copy.second.first, copy.second.second,
                                                  &m_result.error))
                        return false;
                }
                entry.etag = etag;
                ++m_result.conflicts;
            } else {
                // The old version goes before the new one comes, since add() would join a slot's
                // new text to the old. For a deletion here there is nothing left to remove.
                if (side == Side::Unchanged && !removeItems(entry))
                    return false;
                bool added = false;
                if (!bring(predicted, &entry.items, &added))
                    return false;
                entry.etag = etag;
                entry.uid = firstUid(reply.body);
                ++m_result.received;
            }
        } else if (side == Side::Deleted) {
            HttpReply reply;
            // If-Match guards against deleting a version this side has not seen. A resource that
            // is already gone counts as deleted.
            if (!write(state, "DELETE", entry.href, {{"If-Match", entry.etag}}, {}, &reply))
                return false;
            drop[e] = true;
            ++m_result.deleted;
        } else if (side == Side::Changed) {
            // Says which item has a new text. Deleted items do not set it, so a series that merely
            // lost one leaves it at -1.
            int changedItem = -1;
            for (int k = 0; k < entry.items.size(); ++k) {
                if (match[e][k] >= 0 && local.items.at(match[e][k]).hash != entry.items.at(k).hash)
                    changedItem = k;
            }
            // What a pass sent up is never a series; what a peer wrote may be.
            const bool single = entry.items.size() == 1 && changedItem == 0;
            bool series = false;
            // A lone item that a pass sent up itself skips the extra GET. Others are checked for a
            // series first, because replacing one with a single event would lose its other
            // instances.
            if ((!single || !entry.uid.startsWith("tellaro-")) &&
                !sendSeriesEdits(state, entry, match.at(e), local, &series))
                return false;
            if (single && !series) {
                // Keeps href and UID, so the server sees a new version of the same event and not
                // another one.
                const SyncItem &item = local.items.at(match[e][0]);
                HttpReply reply;
                if (!write(state, "PUT", entry.href,
                           kIcsType +
                               QList<QPair<QByteArray, QByteArray>>{{"If-Match", entry.etag}},
                           resourceFor(item, entry.uid, local.timeZone), &reply))
                    return false;
                entry.items = {{item.place, item.hash}};
                entry.etag = normalEtag(reply.etag);
                ++m_result.sent;
            }
        }
        if (drop.at(e) || serverChanged || side != Side::Unchanged) {
            // Dropped entries are left out of a copy. Erasing them from state itself would shift
            // the positions that match, localSide and drop are indexed by.
            SyncState saved = state;
            saved.entries.clear();
            for (int i = 0; i < state.entries.size(); ++i) {
                if (!drop.at(i))
                    saved.entries << state.entries.at(i);
            }
            if (!save(saved))
                return false;
        }
    }
    // The loop over positions is done, so the dropped entries can now leave the state for good.
    QList<StateEntry> kept;
    for (int i = 0; i < state.entries.size(); ++i) {
        if (!drop.at(i))
            kept << state.entries.at(i);
    }
    state.entries = kept;

    // Up: what is new here.
    QHash<QByteArray, const SyncItem *> bySignature;
    // Points into local.items, which must not change while the pool is sent.
    for (const SyncItem &item : local.items)
        bySignature.insert(item.place + '|' + item.hash, &item);
    // The total is worked out anew, because receiving took items from the pool and deletions on
    // the server may have added some.
    m_steps = m_done + int(m_unclaimed.size());
    for (const auto &pooled : std::as_const(m_unclaimed)) {
        if (!step(QStringLiteral("Sending to ") + host))
            return false;
        const SyncItem *item = bySignature.value(pooled.first + '|' + pooled.second);
        if (!item)
            continue;
        const QByteArray uid = SyncItemUidFromPlace(item->place, item->hash);
        // If a pass stops after the write but before the save, the next one lists this href as
        // unknown, fetches it and pairs it with the local item.
        const QByteArray href = m_http.collectionPath() + uid + ".ics";
        HttpReply reply;
        // If-None-Match with "*" lets the write create a resource but never replace one.
        if (!write(state, "PUT", href,
                   kIcsType + QList<QPair<QByteArray, QByteArray>>{{"If-None-Match", "*"}},
                   resourceFor(*item, uid, local.timeZone), &reply))
            return false;
        state.entries << StateEntry{href, normalEtag(reply.etag), uid, {{item->place, item->hash}}};
        ++m_result.sent;
        // Saved after each upload, so that a stop now does not lose track of those already made.
        if (!save(state))
            return false;
    }
    // Stored last on purpose. A pass that ends early keeps the old token, so the server names the
    // unsettled changes again; those already settled have the same ETag and cost nothing.
    state.token = newToken;
    return save(state);
}

// Admits one pass per calendar within this process. It does not wait: a second guard for the same
// directory is made, but entered() is false.
class PassGuard
{
public:
    explicit PassGuard(const QString &dataDir)
        : m_key(QDir(dataDir).absolutePath())
    {
        QMutexLocker lock(&mutex());
        m_entered = !running().contains(m_key);
        if (m_entered)
            running().insert(m_key);
    }
    ~PassGuard()
    {
        // Only the guard that got in clears the mark; a refused one would otherwise let a third
        // pass in beside the running one.
        QMutexLocker lock(&mutex());
        if (m_entered)
            running().remove(m_key);
    }
    bool entered() const { return m_entered; }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QSet<QString> &running()
    {
        // Shared by all guards in the process, so it is touched only with the mutex held.
        static QSet<QString> dirs;
        return dirs;
    }
    QString m_key;
    bool m_entered = false;
};

} // namespace

SyncResult SyncCalendar(const QString &dataDir, const QDate &from, const QDate &to,
                        const Settings &settings, const OperationControl &control)
{
    SyncResult result;
    SyncAccount account;
    FileError error;
    if (!LoadSyncAccount(dataDir, &account, &error)) {
        // Loading fails in two ways: no error set means no account was set up, which is a refusal
        // with a hint; anything else is a real failure.
        if (error.isNull())
            result.setRefused(
                QStringLiteral("No CalDAV server is set up for this calendar (sync setup)"));
        else
            result.setFailed(error);
        return result;
    }
    return SyncCalendar(dataDir, account, from, to, settings, control);
}

SyncResult SyncCalendar(const QString &dataDir, const SyncAccount &account, const QDate &from,
                        const QDate &to, const Settings &settings, const OperationControl &control)
{
    SyncResult result;
    CalDavServer server;
    server.collection = QUrl(account.url);
    server.user = account.user;
    server.password = account.password;
    server.trustedCertificate = account.certificate;
    server.allowPlain = account.allowPlain;
    // Checked before the connection is made, so the password is not sent to an address the rules
    // refuse.
    if (const QString refusal = RefuseCalDavUrl(server.collection, account.allowPlain);
        !refusal.isEmpty()) {
        result.setRefused(refusal);
        return result;
    }
    // One pass per calendar at a time (the window's own and one handed to it
    // by tellaro-cli may meet).
    const PassGuard guard(dataDir);
    if (!guard.entered()) {
        result.setRefused(QStringLiteral("A synchronisation of this calendar is already under "
                                         "way; try again when it has ended"));
        return result;
    }
    CalDavHttp http(server, control);
    // Read after the guard has let the pass in, else it could miss what another pass was just
    // saving.
    SyncState state = loadState(dataDir, account.url);
    // What the pass changes here is one undo step, named when it is known.
    JournalStep step(dataDir, QStringLiteral("Sync with ") + http.serverName());
    Pass pass(dataDir, from, to, settings, control, http, result);
    const bool completed = pass.run(state);
    // A cancel can also surface as a failed request, so it is asked about first and reported as a
    // stop, not as an error.
    if (!completed && control.isCancelled())
        result.setStopped(); // also when the stop cut a request short
    else if (!completed)
        result.outcome = OperationResult::Outcome::Failed;
    // The total stays 0 when the pass ends before its first step, for instance when the listing
    // fails; then there are no steps to name.
    if (result.total > 0) {
        result.unitOne = QStringLiteral("step");
        result.unitMany = QStringLiteral("steps");
    }
    if (completed)
        result.summary = QStringLiteral("Synchronised: %1 sent, %2 received, %3 deleted, %4 "
                                        "conflicts")
                             .arg(result.sent)
                             .arg(result.received)
                             .arg(result.deleted)
                             .arg(result.conflicts);
    // Taken for unfinished passes too, as their changes are in the calendar and can be undone. Two
    // received, one conflict and one deletion here give "received 4 changes"; what was sent up
    // does not count.
    const int changes = pass.changesHere();
    step.rename(QStringLiteral("Sync: received %1 %2 from %3")
                    .arg(changes)
                    .arg(changes == 1 ? QStringLiteral("change") : QStringLiteral("changes"),
                         http.serverName()));
    return result;
}

} // namespace tellaro
