/*
 * Builds the WS-Discovery Probe text by placing a message identifier between a fixed head and
 * tail. The identifier is "uuid:" followed by a fresh random UUID.
 */
#include "ProbeMessage.h"

#include "Uuid4.h"

namespace {

// One line, no white space between tags, namespaces exactly as their
// standards write them: cameras compare them as plain strings.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                         "<Envelope xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\" "
                         "xmlns=\"http://www.w3.org/2003/05/soap-envelope\">"
                         "<Header>"
                         "<wsa:MessageID xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">";

constexpr char kTail[] = "</wsa:MessageID>"
                         "<wsa:To xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                         "urn:schemas-xmlsoap-org:ws:2005:04:discovery</wsa:To>"
                         "<wsa:Action xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                         "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</wsa:Action>"
                         "</Header>"
                         "<Body>"
                         "<Probe xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">"
                         "<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>";

// These lengths pin the message size: 231 + 41 + 531 gives the 803 bytes that a 41-character
// identifier produces. Editing either string breaks the build until these values are updated.
static_assert(sizeof kHead - 1 == 231, "probe head length");
static_assert(sizeof kTail - 1 == 531, "probe tail length");

} // namespace

std::string BuildMessageId() { return "uuid:" + camvane::NewUuid4Text(); }

std::string BuildProbeMessage(const std::string& messageId)
{
    std::string probe;
    // sizeof counts each array's terminating null, so this reserves two bytes more than the result
    // needs and the three appends never reallocate.
    probe.reserve(sizeof kHead + messageId.size() + sizeof kTail);
    probe.append(kHead).append(messageId).append(kTail);
    return probe;
}
