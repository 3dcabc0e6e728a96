// The HTTP kinds against a peer whose reply is a malformed status line that
// follows good replies on the same polling thread: libcurl 7.88 reads freed
// memory there when its easy handle is reused, so these passes crashed the
// program before every request took a fresh handle.
#include "EngineTestSupport.h"

#include "support/HttpPeer.h"

namespace {

// "HTTP/20", a line feed, " :" and a line feed.
const QByteArray kMalformedStatusLine = QByteArray::fromHex("485454502f32300a203a0a");
constexpr int kPasses = 4;

struct HostileCase {
    const char* kind;
    // Where the sensor's own properties point.
    int addressProperty;
    // What the good peer answers on the kind's request.
    QByteArray goodBody;
    // The kind's status for a reply without a status line.
    QString hostileStatus;
};

class HostileReplyTest : public EngineTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Start()); }

    QFServerDefintionRef Sensor(const QString& name, const QString& path)
    {
        const HostileCase& c = GetParam();
        QMap<int, QString> properties{{c.addressProperty, peer.Url(path)}};
        if (QString::fromLatin1(c.kind) == SensorKind::Generic)
            properties[SensorProperty::Feature] = QStringLiteral("load");
        return MakeSensor(QString::fromLatin1(c.kind), name, properties);
    }

    HttpPeer peer;
};

}  // namespace

TEST_P(HostileReplyTest, AMalformedStatusLineAfterAGoodReplyIsAStatusAndTheNextSensorIsProbed)
{
    const HostileCase& c = GetParam();
    // Apache sensors add the status page to their address, generic sensors
    // their query: the peer answers by path, whatever follows.
    for (const char* path : {"/good", "/next", "/good/server-status", "/next/server-status"})
        peer.On(path, HttpPeerReply::Body(c.goodBody));
    peer.On("/hostile", HttpPeerReply::Raw(kMalformedStatusLine));
    peer.On("/hostile/server-status", HttpPeerReply::Raw(kMalformedStatusLine));

    QFServerDefintionRef good = Sensor(QStringLiteral("Good"), QStringLiteral("/good"));
    QFServerDefintionRef hostile = Sensor(QStringLiteral("Hostile"), QStringLiteral("/hostile"));
    QFServerDefintionRef next = Sensor(QStringLiteral("Next"), QStringLiteral("/next"));
    Add(good);
    Add(hostile);
    Add(next);

    engine->SetDelay(10);
    Start();
    ASSERT_TRUE(engine->WaitForPasses(kPasses, 30000));
    ASSERT_TRUE(StopLikeTheApplication(5000));

    EXPECT_EQ(PropertyOf(good, SensorProperty::Status), "up");
    EXPECT_EQ(PropertyOf(hostile, SensorProperty::Status), c.hostileStatus);
    EXPECT_EQ(PropertyOf(next, SensorProperty::Status), "up");
    int nextRequests = 0;
    for (const QByteArray& request : peer.Requests())
        if (request.startsWith("GET /next"))
            ++nextRequests;
    EXPECT_GE(nextRequests, kPasses);
}

INSTANTIATE_TEST_SUITE_P(
    AllHTTPKinds, HostileReplyTest,
    ::testing::Values(HostileCase{"apache", SensorProperty::Address, "Total Accesses: 10\n", "noStatus"},
                      HostileCase{"httpPing", SensorProperty::URL, "fine", "down"},
                      HostileCase{"generic", SensorProperty::URL, "42\n", "down"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.kind); });
