// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/rdap/rdap_reader.h"

#include "gateway/names/calendar_date.h"
#include "gateway/numbers/number_range.h"
#include "gateway/rdap/rdap_entity.h"
#include "gateway/rdap/rdap_words.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace setezor::gateway {

namespace {

// Entities inside entities are shown this many levels down at most.
constexpr std::size_t deepestEntity = 3;
// A record's statuses kept: RFC 9083 names fewer than forty kinds.
constexpr std::size_t maxStatuses = 64;

// What an open object or array of the answer is to the page.
enum class Part {
    Ignored,
    Root,
    Status,
    ErrorDescription,
    Events,
    Event,
    Nameservers,
    Nameserver,
    SecureDns,
    Remarks,
    Notices,
    Note,
    NoteDescription,
    Links,
    Link,
    Entities,
    Entity,
    // The entity's own parts, from here to PublicId.
    Roles,
    Card,
    CardProperties,
    CardProperty,
    CardParams,
    CardTypes, // a property's "type" parameter given as a list
    CardValue, // a structured value ("org", "adr"), flattened to its texts
    PublicIds,
    PublicId,
};

struct Open {
    Part part;
    std::size_t index;      // where it stands in the array around it
    std::string key;        // in an object: the member being read
    std::string flat;       // a CardValue's texts so far
};

// Reads the answer's JSON event by event, keeping only the lines.
class RecordReader final : public JsonReader {
public:
    explicit RecordReader(JsonBounds bounds)
        : JsonReader(bounds)
    {
    }

    RdapDocument document()
    {
        RdapDocument document;
        std::string& out = document.lines;
        // RIPE's service once left out objectClassName; its blocks say what the record is.
        if (objectClassName_.empty() && !startAddress_.empty())
            objectClassName_ = "ip network";
        if (objectClassName_.empty() && !startAutnum_.empty())
            objectClassName_ = "autnum";
        if (objectClassName_ == "ip network" || objectClassName_ == "autnum") {
            document.network = network();
            addNetworkHead(out, document.network);
        } else {
            addDomainHead(out);
        }
        if (!contacts_.empty())
            out += "Контакты:\n" + contacts_;
        if (!remarks_.empty() || !notices_.empty())
            out += "Примечания:\n" + remarks_ + notices_;
        addLine(document.errorLines, "Код ошибки", errorCode_);
        addLine(document.errorLines, "Ошибка", title_);
        document.errorLines += errorDescription_;
        document.relatedLink = std::move(relatedLink_);
        document.ldhName = std::move(ldhName_);
        document.statuses = std::move(statuses_);
        document.expiry = std::move(expiry_);
        document.registrar = registrar_;
        document.objectClassName = std::move(objectClassName_);
        return document;
    }

private:
    void addDomainHead(std::string& out) const
    {
        addLine(out, "Домен", ldhName_);
        if (unicodeName_ != ldhName_)
            addLine(out, "В Юникоде", unicodeName_);
        addStatuses(out);
        addLine(out, "Регистратор", registrar_);
        out += events_;
        if (!nameservers_.empty())
            out += "Серверы имён:\n" + nameservers_;
        if (delegationSigned_)
            addLine(out, "DNSSEC", *delegationSigned_ ? "подписан" : "не подписан");
    }

    void addNetworkHead(std::string& out, const std::optional<NetworkRecord>& network) const
    {
        const bool autnum = objectClassName_ == "autnum";
        std::string block = network ? network->range.text() : "";
        if (block.empty() && autnum && !startAutnum_.empty())
            block = "AS" + startAutnum_ + (endAutnum_ == startAutnum_ || endAutnum_.empty() ? "" : " - AS" + endAutnum_);
        if (block.empty() && !startAddress_.empty())
            block = startAddress_ + " - " + endAddress_;
        addLine(out, autnum ? "Автономная система" : "Сеть", block);
        addLine(out, "Имя", name_);
        addLine(out, "Тип", type_);
        addLine(out, "Страна", country_);
        addStatuses(out);
        out += events_;
    }

    // One status on its label's line, several a line each under it.
    void addStatuses(std::string& out) const
    {
        if (statuses_.size() == 1)
            return addLine(out, "Состояние", statusWords(statuses_.front()));
        if (!statuses_.empty())
            out += "Состояние:\n";
        for (const std::string& status : statuses_)
            out += "  " + statusWords(status) + "\n";
    }

    // The facts, when the block reads as one.
    std::optional<NetworkRecord> network() const
    {
        std::optional<NumberRange> range;
        if (objectClassName_ == "autnum")
            range = numberRangeOf(NumberKind::AsNumber, startAutnum_ + " - " + (endAutnum_.empty() ? startAutnum_ : endAutnum_));
        else {
            const bool v6 = ipVersion_ == "v6" || (ipVersion_.empty() && startAddress_.find(':') != std::string::npos);
            range = numberRangeOf(v6 ? NumberKind::Ipv6 : NumberKind::Ipv4, startAddress_ + " - " + endAddress_);
        }
        if (!range)
            return std::nullopt;
        return NetworkRecord{*range, name_, holder_, country_, abuse_.addresses(), {}, 0};
    }

    // The part a new object or array plays, from where it opens.
    Part partOf(bool array, std::size_t index) const
    {
        if (open_.empty())
            return array ? Part::Ignored : Part::Root;
        const Open& parent = open_.back();
        const std::string& key = parent.key;
        switch (parent.part) {
        case Part::Root:
            if (!array)
                return key == "secureDNS" ? Part::SecureDns : Part::Ignored;
            if (key == "status") return Part::Status;
            if (key == "events") return Part::Events;
            if (key == "nameservers") return Part::Nameservers;
            if (key == "remarks") return Part::Remarks;
            if (key == "notices") return Part::Notices;
            if (key == "links") return Part::Links;
            if (key == "entities") return Part::Entities;
            if (key == "description") return Part::ErrorDescription;
            return Part::Ignored;
        case Part::Events: return array ? Part::Ignored : Part::Event;
        case Part::Nameservers: return array ? Part::Ignored : Part::Nameserver;
        case Part::Remarks:
        case Part::Notices: return array ? Part::Ignored : Part::Note;
        case Part::Note: return array && key == "description" ? Part::NoteDescription : Part::Ignored;
        case Part::Links: return array ? Part::Ignored : Part::Link;
        case Part::Entities: return array ? Part::Ignored : Part::Entity;
        case Part::Entity:
            if (!array)
                return Part::Ignored;
            if (key == "roles") return Part::Roles;
            if (key == "vcardArray") return Part::Card;
            if (key == "publicIds") return Part::PublicIds;
            if (key == "entities" && entities_.back().depth < deepestEntity) return Part::Entities;
            return Part::Ignored;
        case Part::Card: return array && index == 1 ? Part::CardProperties : Part::Ignored;
        case Part::CardProperties: return array ? Part::CardProperty : Part::Ignored;
        case Part::CardProperty:
            if (index == 1 && !array) return Part::CardParams;
            if (index == 3 && array) return Part::CardValue;
            return Part::Ignored;
        case Part::CardParams: return array && key == "type" ? Part::CardTypes : Part::Ignored;
        case Part::CardValue: return array ? Part::CardValue : Part::Ignored;
        case Part::PublicIds: return array ? Part::Ignored : Part::PublicId;
        default: return Part::Ignored;
        }
    }

    void onKey(std::string name) override { open_.back().key = std::move(name); }

    void onOpen(bool array, std::size_t index) override
    {
        const Part part = partOf(array, index);
        switch (part) {
        case Part::Event: event_ = {}; break;
        case Part::Nameserver: nameserver_.clear(); break;
        case Part::Note: note_ = {}; break;
        case Part::Link: link_ = {}; break;
        case Part::Entity:
            entities_.emplace_back();
            entities_.back().depth = entities_.size() - 1;
            break;
        case Part::CardProperty: entities_.back().property = {}; break;
        case Part::PublicId:
            entities_.back().publicIdType.clear();
            entities_.back().publicIdValue.clear();
            break;
        default: break;
        }
        open_.push_back({part, index, {}, {}});
    }

    void onValue(JsonScalar value, std::size_t index) override
    {
        if (open_.empty())
            return;
        const Part part = open_.back().part;
        if (part == Part::Root)
            takeRootValue(open_.back().key, std::move(value));
        else if (part >= Part::Roles && part <= Part::PublicId)
            takeEntityValue(part, open_.back().key, std::move(value), index);
        else
            takeListValue(part, open_.back().key, std::move(value));
    }

    // A member of the record itself.
    void takeRootValue(const std::string& key, JsonScalar value)
    {
        static const std::pair<std::string_view, std::string RecordReader::*> fields[] = {
            {"objectClassName", &RecordReader::objectClassName_}, {"ldhName", &RecordReader::ldhName_},
            {"unicodeName", &RecordReader::unicodeName_},         {"errorCode", &RecordReader::errorCode_},
            {"title", &RecordReader::title_},                     {"startAddress", &RecordReader::startAddress_},
            {"endAddress", &RecordReader::endAddress_},           {"ipVersion", &RecordReader::ipVersion_},
            {"startAutnum", &RecordReader::startAutnum_},         {"endAutnum", &RecordReader::endAutnum_},
            {"name", &RecordReader::name_},                       {"type", &RecordReader::type_},
            {"country", &RecordReader::country_},
        };
        for (const auto& [name, field] : fields)
            if (key == name)
                this->*field = std::move(value.text);
    }

    // A value of one of the record's lists: statuses, events, name servers, notes, links.
    void takeListValue(Part part, const std::string& key, JsonScalar value)
    {
        switch (part) {
        case Part::Status:
            if (value.isString && statuses_.size() < maxStatuses)
                statuses_.push_back(std::move(value.text));
            break;
        case Part::ErrorDescription:
            if (value.isString)
                errorDescription_ += "  " + value.text + "\n";
            break;
        case Part::Event:
            if (key == "eventAction") event_.first = std::move(value.text);
            else if (key == "eventDate") event_.second = std::move(value.text);
            break;
        case Part::Nameserver:
            if (key == "ldhName")
                nameserver_ = std::move(value.text);
            break;
        case Part::SecureDns:
            if (key == "delegationSigned" && value.isBoolean)
                delegationSigned_ = value.text == "true";
            break;
        case Part::Note:
            if (key == "title")
                note_.first = std::move(value.text);
            break;
        case Part::NoteDescription:
            if (value.isString)
                note_.second += "    " + value.text + "\n";
            break;
        case Part::Link:
            if (key == "rel") link_.rel = std::move(value.text);
            else if (key == "type") link_.type = std::move(value.text);
            else if (key == "href" && value.isString) link_.href = std::move(value.text);
            break;
        default: break;
        }
    }

    // A value of the entity being read: its roles, its card, its public ids.
    void takeEntityValue(Part part, const std::string& key, JsonScalar value, std::size_t index)
    {
        EntityReading& entity = entities_.back();
        switch (part) {
        case Part::Roles:
            if (value.isString)
                entity.addRole(value.text);
            break;
        case Part::CardProperty:
            if (index == 0 && value.isString) {
                entity.property.name = std::move(value.text);
                entity.property.named = true;
            } else if (index == 3) {
                entity.property.flat = value.text;
                entity.property.text = std::move(value.text);
            }
            break;
        case Part::CardParams:
            if (key == "cc")
                entity.property.cc = std::move(value.text);
            else if (key == "type")
                noteType(value.text);
            break;
        case Part::CardTypes: noteType(value.text); break;
        case Part::CardValue: addFlatPart(value.text, index); break;
        case Part::PublicId:
            if (key == "type") entity.publicIdType = std::move(value.text);
            else if (key == "identifier") entity.publicIdValue = std::move(value.text);
            break;
        default: break;
        }
    }

    void noteType(std::string_view type)
    {
        CardProperty& property = entities_.back().property;
        property.abuseType = property.abuseType || type == "abuse";
    }

    // A part of the structured value open at the top; the seventh of the
    // outermost value, an address's country, is kept apart.
    void addFlatPart(std::string_view text, std::size_t index)
    {
        appendJoined(open_.back().flat, text, " ");
        if (index == 6 && open_[open_.size() - 2].part == Part::CardProperty)
            entities_.back().property.country = text;
    }

    void onClose(std::size_t items) override
    {
        Open closed = std::move(open_.back());
        open_.pop_back();
        switch (closed.part) {
        case Part::Event:
            addLine(events_, eventLabel(event_.first), shownMoment(event_.second));
            if (event_.first == "expiration" && expiry_.empty())
                expiry_ = event_.second;
            break;
        case Part::Nameserver: nameservers_ += "  " + nameserver_ + "\n"; break;
        case Part::Note: {
            std::string& notes = open_.back().part == Part::Remarks ? remarks_ : notices_;
            if (!note_.first.empty())
                notes += "  " + note_.first + "\n";
            notes += note_.second;
            break;
        }
        case Part::Link:
            if (!relatedLink_ && link_.rel == "related" && link_.type == "application/rdap+json" && !link_.href.empty())
                relatedLink_ = std::move(link_.href);
            break;
        case Part::Entity: closeEntity(); break;
        case Part::CardProperty:
            if (items >= 4)
                entities_.back().takeProperty();
            break;
        case Part::CardValue: closeCardValue(closed); break;
        case Part::PublicId: {
            EntityReading& entity = entities_.back();
            if (entity.publicIdType == "IANA Registrar ID")
                entity.ianaIds += " (IANA ID " + entity.publicIdValue + ")";
            break;
        }
        default: break;
        }
    }

    // A structured value's texts go to its property, or to the value around it.
    void closeCardValue(const Open& closed)
    {
        if (open_.back().part == Part::CardProperty)
            entities_.back().property.flat = closed.flat;
        else
            addFlatPart(closed.flat, closed.index);
    }

    void closeEntity()
    {
        EntityReading entity = std::move(entities_.back());
        entities_.pop_back();
        if (entity.abuse)
            abuse_.addAll((entity.abuseTypedEmails.addresses().empty() ? entity.emails : entity.abuseTypedEmails).addresses());
        // The network's holder: its registrant, an organisation before any other.
        if (entities_.empty() && entity.registrant && !entity.name.empty() && (holder_.empty() || (holderKind_ != "org" && entity.kind == "org"))) {
            holder_ = entity.name;
            holderKind_ = entity.kind;
        }
        const std::string lines = entity.lines();
        if (!entities_.empty()) {
            entities_.back().nestedLines += lines;
            return;
        }
        contacts_ += lines;
        if (entity.registrar && !registrarFound_) {
            registrarFound_ = true;
            registrar_ = entity.registrarName + entity.ianaIds;
        }
    }

    std::vector<Open> open_;
    std::vector<EntityReading> entities_;

    std::string objectClassName_, ldhName_, unicodeName_, errorCode_, title_;
    std::vector<std::string> statuses_;
    std::string errorDescription_, events_, nameservers_, contacts_, remarks_, notices_;
    std::string registrar_;
    std::string expiry_;
    bool registrarFound_ = false;
    std::string startAddress_, endAddress_, ipVersion_, startAutnum_, endAutnum_, name_, type_, country_;
    std::string holder_, holderKind_;
    AddressList abuse_;
    std::optional<bool> delegationSigned_;
    std::optional<std::string> relatedLink_;

    std::pair<std::string, std::string> event_;  // action, date
    std::string nameserver_;
    std::pair<std::string, std::string> note_;   // title, description lines
    struct {
        std::string rel, type, href;
    } link_;
};

} // namespace

RdapDocument readRdapDocument(std::string_view text, JsonBounds bounds)
{
    RecordReader reader(bounds);
    reader.read(text);
    return reader.document();
}

} // namespace setezor::gateway
