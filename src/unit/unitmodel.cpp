// The unit model: state the unit reported, its signals, and the commands clients call.
#include "unit/unitmodel.h"

#include "utils/monotonic.h"

// The protocol module is given the model itself twice, through two of its private interfaces.
UnitModel::UnitModel(MidiLink& link, QObject* parent)
    : QObject(parent), lnk(link), sr(*this, *this) {
    // The wall-clock and monotonic references are taken together here; wallMs converts every later
    // monotonic time from this pair.
    wallAtStart = QDateTime::currentMSecsSinceEpoch();
    monoAtStart = monotonicNs();
    // Registering as the link's protocol routes received traffic to the MidiProtocol overrides
    // below.
    lnk.setProtocol(this);
    connect(&lnk, &MidiLink::traffic, this, &UnitModel::monitorEntry);
    connect(&lnk, &MidiLink::portsChanged, this, &UnitModel::linkChanged);
    connect(&lnk, &MidiLink::unitSilentChanged, this, &UnitModel::linkChanged);
}

UnitModel::~UnitModel() {
    // Unregisters only if the link still points at this model, leaving alone any protocol set
    // after it.
    if (lnk.protocolLink() == this) lnk.setProtocol(nullptr);
}

std::optional<bool> UnitModel::clockFitted() const {
    // No front-panel reply yet gives nullopt rather than false.
    if (!panel) return std::nullopt;
    return panel->rtcFitted;
}

void UnitModel::takeArrived() {
    lnk.takeArrived();
}

void UnitModel::clearErrors() {
    // The acknowledgement count is left as it is.
    frmErrors = secErrors = pointErrors = 0;
    emit countersChanged();
}

UnitModel::LinkState UnitModel::linkState() const {
    using S = MidiLink::PortState;
    // A lost port in either direction outranks everything; both ports open means open; any other
    // mix, one open included, counts as closed.
    if (lnk.state(true) == S::Lost || lnk.state(false) == S::Lost) return LinkState::lost;
    if (lnk.inputOpen() && lnk.outputOpen()) return LinkState::open;
    return LinkState::closed;
}

std::int64_t UnitModel::monotonicNs() {
    return monotonic::nowNs();
}

qint64 UnitModel::wallMs(std::int64_t monoNs) const {
    // The monotonic offset is turned into milliseconds with truncation: with wallAtStart 1,000,000
    // ms, monoAtStart 5e9 ns and monoNs 7.5e9 ns, the result is 1,002,500 ms.
    return wallAtStart + (monoNs - monoAtStart) / 1000000;
}

// ---- commands ----

void UnitModel::pressKey(unitcmd::Key key) {
    sr.pressKey(key);
}
void UnitModel::locate(const std::string& tc) {
    sr.midilocate(tc);
}
void UnitModel::setGeneratorReset(const std::string& tc) {
    sr.setgenrst(tc);
}
void UnitModel::requestGeneratorReset() {
    sr.requestGeneratorReset();
}
void UnitModel::requestDisplay() {
    sr.requestDisplay();
}
void UnitModel::requestRevision() {
    sr.requestRevision();
}
void UnitModel::requestUnitConfig(std::uint8_t start) {
    sr.requestUnitConfig(start);
}
void UnitModel::requestAllConfig() {
    sr.rqallconfig();
}
void UnitModel::selectUserConfig(std::uint8_t n) {
    sr.selectUserConfig(n);
}
void UnitModel::setConfigItem(std::uint8_t item, std::uint8_t value) {
    // Stored before sending, so configuration() shows the new value at once, unlike
    // sendConfigItem.
    config.image[item] = value;
    sr.setunitconfig(item, value);
}
void UnitModel::sendConfigItem(std::uint8_t item, std::uint8_t value) {
    sr.setunitconfig(item, value);
}
void UnitModel::setDisplaySource(std::uint8_t index) {
    sr.setDisplaySource(index);
}
void UnitModel::setClock(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    // Qt counts Monday as 1 and Sunday as 7; the unit counts Sunday as 1.
    sr.setClock(
        {h.hour(), h.minute(), h.second(), d.year(), d.month(), d.day(), d.dayOfWeek() % 7 + 1});
}
void UnitModel::setOutputs(std::uint8_t bits) {
    sr.setgpout(bits);
}
void UnitModel::sendGpoConfig(std::span<const std::uint8_t> body) {
    sr.gpo7d().sendConfig(std::string(body.begin(), body.end()));
}
void UnitModel::sendGpoEvent(std::span<const std::uint8_t> body) {
    sr.gpo7d().sendEvent(std::string(body.begin(), body.end()));
}
void UnitModel::mmcRead(std::uint8_t field) {
    sr.mmcread(field);
}
void UnitModel::sendMessage(const ByteBuffer& mb) {
    // A typed message goes through outlong like every other outgoing message, so it is reported by
    // rawBlock before the link sends it.
    outlong(mb);
}

// ---- what the decoders report ----

void UnitModel::frontPanel(const FrontPanel& p) {
    // Stored before the signal, so a slot reading frontPanel() gets the new reply.
    panel = p;
    emit frontPanelChanged(p);
}

void UnitModel::generatorReset(const GeneratorReset& r) {
    reset = r;
    emit generatorResetChanged(r);
}

// An item past the image throws OutOfBounds: the values before it stay stored, and no signal
// goes out.
void UnitModel::configItems(std::size_t start, std::span<const std::uint8_t> values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        config.image[start + i] = values[i];
    emit configurationChanged(start, values.size());
}

void UnitModel::otherConfig(std::uint8_t replyCode) {
    emit otherConfigArrived(replyCode);
}

void UnitModel::revision(const std::string& core, const std::string& main) {
    corerev = core;
    mainrev = main;
    emit revisionChanged(core, main);
}

void UnitModel::gpInOut(std::uint8_t in, std::uint8_t out) {
    gpInputs = in;
    gpOutputs = out;
    emit gpioChanged(in, out);
}

void UnitModel::acknowledged() {
    ++acks;
    emit countersChanged();
    emit acknowledgementArrived();
}

void UnitModel::quarterFrame(const QuarterFrame& q) {
    // A quarter frame out of sequence counts as a sequence error but is still passed on to
    // listeners.
    if (!q.inSequence) {
        ++pointErrors;
        emit countersChanged();
    }
    emit quarterFrameArrived(q);
}

void UnitModel::position(const TimecodePosition& p) {
    // One position can count both a frame and a second error, yet sends only one countersChanged.
    if (p.frameError) ++frmErrors;
    if (p.secondError) ++secErrors;
    if (p.frameError || p.secondError) emit countersChanged();
    lastPosition = p;
    emit positionArrived(p);
}

void UnitModel::fullFrame(const TimecodePosition& p) {
    // A full frame replaces the last position like a quarter-frame position, but no error is
    // counted for it.
    lastPosition = p;
    emit fullFrameArrived(p);
}

void UnitModel::gpoConfigReport(const std::string& gototc) {
    emit gpoConfigReported(gototc);
}

void UnitModel::gpoDataReport() {
    emit gpoDataReported();
}

void UnitModel::message(const std::string& text) {
    emit userMessage(QString::fromStdString(text));
}

void UnitModel::note(const std::string& text) {
    // The note enters the monitor as an incoming line stamped with the current monotonic time.
    emit monitorEntry(monitor::portLine(monitor::Direction::in, text, monotonicNs()));
}

void UnitModel::traffic(monitor::Entry entry) {
    emit monitorEntry(entry);
}

// ---- the link's side ----

void UnitModel::outlong(const ByteBuffer& mb) {
    // The outgoing block is reported with the time it is handed over, before the link sends it.
    emit rawBlock(false, mb, monotonicNs());
    lnk.outlong(mb);
}

void UnitModel::parsemidimb3(const ByteBuffer& mb, std::int64_t arrivalNs) {
    // The raw incoming block is signalled before parsing, so observers get the bytes before any
    // decoded signals the parse sets off; parsemidi below emits no rawBlock.
    emit rawBlock(true, mb, arrivalNs);
    sr.parsemidimb3(mb, arrivalNs);
}

void UnitModel::parsemidi(const ByteBuffer& mb, std::int64_t arrivalNs) {
    sr.parsemidi(mb, arrivalNs);
}

void UnitModel::pollDisplay() {
    sr.pollDisplay();
}

void UnitModel::pollUnitConfig(int start) {
    // start is cut to 8 bits for the request, so 300 becomes 44.
    sr.requestUnitConfig(static_cast<std::uint8_t>(start));
}

void UnitModel::rqallconfig() {
    sr.rqallconfig();
}
