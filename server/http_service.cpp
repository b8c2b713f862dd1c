#include "server/http_service.h"

#include <httplib.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>  // before Asio: its coroutine header uses std::exchange without including it
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/form_decoding.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Open connections by peer address. An IPv4 client seen through an IPv6 listener counts under its
// IPv4 address; an IPv6 address counts whole.
class PeerCounts {
 public:
  static asio::ip::address Key(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
      return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
  }
  // Counts one more from the address unless it already holds `limit`.
  bool TryAdd(const asio::ip::address& address, size_t limit) {
    std::lock_guard lock(mutex_);
    size_t& count = counts_[address];
    if (count >= limit) {
      if (count == 0) counts_.erase(address);
      return false;
    }
    ++count;
    return true;
  }
  void Remove(const asio::ip::address& address) {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(address);
    if (it != counts_.end() && --it->second == 0) counts_.erase(it);
  }
  size_t Of(const asio::ip::address& address) const {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(address);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  mutable std::mutex mutex_;  // sessions end on any service thread
  std::map<asio::ip::address, size_t> counts_;  // no entry for an address with none open
};

}  // namespace

// Members are destroyed bottom up: the io_context goes before the counters and handlers that
// the sessions it still holds use as they are destroyed.
struct HttpService::Impl {
  HttpLimits limits;
  Handlers handlers;
  std::atomic<size_t> open{0};
  PeerCounts peers;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer retryTimer{io};
  asio::steady_timer tickTimer{io};
  std::vector<std::thread> threads;

  void Accept();
  void Tick();
};

namespace {

constexpr size_t kDrainBytes = 1 << 20;  // read and dropped at close, so the peer sees no reset
constexpr std::chrono::milliseconds kDrainTime{1000};

std::string RemoteText(const tcp::socket& socket) {
  error_code ec;
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  return ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
}

struct Endpoints {
  std::string remoteAddress, localAddress;
  // -1 marks an end that could not be read, for instance because the peer had already gone;
  // ToHttplib then leaves the request's own defaults alone.
  int remotePort = -1, localPort = -1;
};

Endpoints EndpointsOf(const tcp::socket& socket) {
  Endpoints out;
  error_code ec;
  if (const tcp::endpoint remote = socket.remote_endpoint(ec); !ec) {
    out.remoteAddress = remote.address().to_string();
    out.remotePort = remote.port();
  }
  if (const tcp::endpoint local = socket.local_endpoint(ec); !ec) {
    out.localAddress = local.address().to_string();
    out.localPort = local.port();
  }
  return out;
}

// Query and form fields land in the same params. A '+' is a space in the query but not in the
// path: "/a+b?c=d+e" gives the path "/a+b" and c = "d e".
void ToHttplib(const http::request<http::string_body>& in, const Endpoints& endpoints, bool withBody,
               httplib::Request& out) {
  out.method = std::string(in.method_string());
  out.target = std::string(in.target());
  out.version = in.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
  const size_t query = out.target.find('?');
  out.path = DecodePercent(std::string_view(out.target).substr(0, query), false);
  if (query != std::string::npos) ParseForm(std::string_view(out.target).substr(query + 1), out.params);
  for (const auto& field : in) out.headers.emplace(std::string(field.name_string()), std::string(field.value()));
  if (endpoints.remotePort >= 0) {
    out.remote_addr = endpoints.remoteAddress;
    out.remote_port = endpoints.remotePort;
  }
  if (endpoints.localPort >= 0) {
    out.local_addr = endpoints.localAddress;
    out.local_port = endpoints.localPort;
  }
  if (!withBody) return;
  out.body = in.body();
  // Only the start of the header is compared, so a value with "; charset=UTF-8" after it still
  // counts as a form.
  if (out.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    ParseForm(out.body, out.params);
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  // The endpoints are read once: a kept-alive connection would otherwise ask the kernel twice a
  // request. The peer was counted against its address's limit by the acceptor; the session
  // gives the place back when it ends.
  Session(HttpService::Impl& service, tcp::socket socket, asio::ip::address peer)
      : service_(service), peer_(peer), endpoints_(EndpointsOf(socket)), stream_(std::move(socket)) {
    ++service_.open;
  }
  ~Session() {
    service_.peers.Remove(peer_);
    --service_.open;
  }

  // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
  // object.
  void Begin() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->AwaitRequest(); });
  }

 private:
  const HttpLimits& limits() const { return service_.limits; }

  // Between requests only the idle limit runs; the read limit starts with a request's first byte.
  void AwaitRequest() {
    // The last read may have taken in the start of the next request. Waiting for new bytes here
    // would leave a client that has already sent everything hanging until the idle limit.
    if (buffer_.size() > 0) return ReadRequest();
    stream_.expires_after(limits().idleTimeout);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](error_code ec, size_t n) {
      if (ec) return self->Drop();
      self->buffer_.commit(n);
      self->ReadRequest();
    });
  }

  void ReadRequest() {
    // A Beast parser handles a single message, so every request gets a new one; buffer_ stays,
    // since it holds the bytes already received.
    parser_.emplace();
    parser_->body_limit(limits().maxBodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(limits().maxHeaderBytes));
    stream_.expires_after(limits().readTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    // The peer has gone or ran out of time, so the connection is closed without a reply.
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted)
      return Drop();
    httplib::Request& req = request_;
    req = httplib::Request();
    httplib::Response res;
    // The header has been parsed by now, so the handler can see the method and path. The
    // connection is not kept, because the rest of the body is still unread and would be taken for
    // the next request.
    if (ec == http::error::body_limit) {
      ToHttplib(parser_->get(), endpoints_, false, req);
      Run(service_.handlers.oversized, req, res);
      return Reply(res, false);
    }
    if (ec) {
      if (service_.handlers.refused) service_.handlers.refused(RemoteText(stream_.socket()), "malformed request: " + ec.message());
      res.status = 400;
      res.set_content("bad request", "text/plain");
      return Reply(res, false);
    }
    ToHttplib(parser_->get(), endpoints_, true, req);
    ++served_;
    // served_ already counts this request: with a limit of 3, the first two replies keep the
    // connection and the third closes it.
    const bool keepAlive = parser_->get().keep_alive() && served_ < limits().maxRequestsPerConnection;
    if (!service_.handlers.deferred) {
      Run(service_.handlers.request, req, res);
      return Reply(res, keepAlive);
    }
    // The connection reads nothing more until the reply is handed back and sent.
    auto respond = [self = shared_from_this(), keepAlive](std::function<void(httplib::Response&)> fill) {
      // The deferred handler may call respond from a thread of its own, so the work is posted back
      // to the connection's strand. The captured self also keeps request_ in place for a fill that
      // refers to it.
      asio::post(self->stream_.get_executor(), [self, keepAlive, fill = std::move(fill)] {
        httplib::Response reply;
        try {
          if (fill) fill(reply);
        } catch (...) {
          reply = ServerError();
        }
        Finish(reply);
        self->Reply(reply, keepAlive);
      });
    };
    try {
      service_.handlers.deferred(req, std::move(respond));
    } catch (...) {
      Reply(ServerError(), keepAlive);
    }
  }

  static httplib::Response ServerError() {
    httplib::Response res;
    res.status = 500;
    res.set_content("server error", "text/plain");
    return res;
  }

  static void Finish(httplib::Response& res) {
    // httplib starts a response with status -1, so a handler that sets only content means 200.
    if (res.status == -1) res.status = 200;
  }

  static void Run(const HttpService::Handler& handler, const httplib::Request& req, httplib::Response& res) {
    try {
      if (handler) handler(req, res);
    } catch (...) {
      res = ServerError();
    }
    Finish(res);
  }

  void Reply(const httplib::Response& res, bool keepAlive) {
    // Held in a member because async_write only refers to the message, which must last until the
    // write has finished.
    reply_.emplace();
    reply_->version(11);
    // Beast throws on a code above 999, so a status outside 1 to 999 is sent as 500.
    reply_->result(static_cast<unsigned>(res.status > 0 && res.status < 1000 ? res.status : 500));
    for (const auto& [name, value] : res.headers) reply_->insert(name, value);
    reply_->body() = res.body;
    reply_->keep_alive(keepAlive);
    // Sets the Content-Length from the body, so it has to come after the body is assigned.
    reply_->prepare_payload();
    stream_.expires_after(limits().writeTimeout);
    http::async_write(stream_, *reply_, [self = shared_from_this(), keepAlive](error_code ec, size_t) {
      if (ec) return self->Drop();
      if (keepAlive) return self->AwaitRequest();
      self->Close();
    });
  }

  // Ends the connection the polite way: no more writes, then what the client still sends is read
  // and dropped until it closes too, so a request it had in flight is not answered by a reset.
  void Close() {
    error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once and not renewed in Drain, so the second covers the whole drain and a client that
    // trickles bytes cannot stretch it.
    stream_.expires_after(kDrainTime);
    Drain();
  }

  void Drain() {
    stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](error_code ec, size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > kDrainBytes) return self->Drop();
      self->Drain();
    });
  }

  // Starts no further operation, so the session is destroyed once the callbacks that still hold it
  // are gone.
  void Drop() {
    error_code ignored;
    stream_.socket().close(ignored);
  }

  HttpService::Impl& service_;
  const asio::ip::address peer_;  // the key of this connection in service_.peers
  const Endpoints endpoints_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  httplib::Request request_;  // the one under way, kept until its reply is handed back
  std::optional<http::response<http::string_body>> reply_;
  size_t served_ = 0;
  size_t drained_ = 0;
  std::array<char, 4096> scratch_{};
};

}  // namespace

void HttpService::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, most likely: wait for some to close rather than spin on the error.
      if (handlers.refused) handlers.refused("?", "cannot accept: " + ec.message());
      retryTimer.expires_after(std::chrono::milliseconds(50));
      retryTimer.async_wait([this](error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    error_code gone;  // the peer may have reset the connection while it waited to be accepted
    const tcp::endpoint remote = socket.remote_endpoint(gone);
    if (gone) {
      error_code ignored;
      socket.close(ignored);
      return Accept();
    }
    const asio::ip::address peer = PeerCounts::Key(remote.address());
    std::string refusal;
    if (open.load() >= limits.maxConnections) {
      refusal = "over " + std::to_string(limits.maxConnections) + " open connections";
    } else if (!peers.TryAdd(peer, limits.maxConnectionsPerAddress)) {
      refusal = "over " + std::to_string(limits.maxConnectionsPerAddress) + " open connections from " +
                peer.to_string();
    }
    if (!refusal.empty()) {
      if (handlers.refused) handlers.refused(remote.address().to_string() + ":" + std::to_string(remote.port()), refusal);
      error_code ignored;
      socket.close(ignored);
    } else {
      error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);  // replies are one small write each
      std::make_shared<Session>(*this, std::move(socket), peer)->Begin();
    }
    Accept();
  });
}

// The timer is set again only after the handler returns, so ticks never overlap and a slow one
// delays the next.
void HttpService::Impl::Tick() {
  tickTimer.expires_after(std::chrono::seconds(1));
  tickTimer.async_wait([this](error_code ec) {
    if (ec) return;
    if (handlers.tick) handlers.tick();
    Tick();
  });
}

HttpService::HttpService(HttpLimits limits, Handlers handlers) : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->handlers = std::move(handlers);
}

HttpService::~HttpService() { Stop(); }

int HttpService::Listen(const std::string& address, int port, std::string* error) {
  const std::string where = address + ":" + std::to_string(port);
  // Returns 0, which is never a bound port, so the caller can tell failure from the result alone.
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    error_code ignored;
    impl_->acceptor.close(ignored);
    return 0;
  };
  error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  if (ec) return fail("cannot listen on " + where + ": not an IP address");
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  if (acceptor.open(endpoint.protocol(), ec)) return fail("cannot listen on " + where + ": " + ec.message());
  // SO_REUSEADDR only lets the port be bound again over connections of a previous run that are
  // still closing; a second live listener is refused (port sharing, SO_REUSEPORT, stays off).
  acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (acceptor.bind(endpoint, ec)) {
    if (ec == asio::error::address_in_use)
      return fail("cannot listen on " + where + ": the port is in use (is another server running there?)");
    return fail("cannot listen on " + where + ": " + ec.message());
  }
  if (acceptor.listen(asio::socket_base::max_listen_connections, ec))
    return fail("cannot listen on " + where + ": " + ec.message());
  // Read back from the socket because port 0 asks the system to choose a free one.
  return acceptor.local_endpoint().port();
}

void HttpService::Start() {
  // Accept and Tick queue their work before any thread starts, since io.run() returns at once when
  // there is nothing to wait for.
  impl_->Accept();
  impl_->Tick();
  for (int i = 0; i < std::max(1, impl_->limits.threads); ++i)
    impl_->threads.emplace_back([impl = impl_.get()] { impl->io.run(); });
}

void HttpService::Stop() {
  if (!impl_) return;
  // Callbacks still queued are not run; they and the sessions they hold go when Impl is destroyed.
  // Call this from outside the pool, as a thread cannot join itself. A second call, such as the
  // destructor's, finds no threads left and does no harm.
  impl_->io.stop();
  for (std::thread& thread : impl_->threads)
    if (thread.joinable()) thread.join();
  impl_->threads.clear();
  error_code ignored;
  impl_->acceptor.close(ignored);
}

size_t HttpService::openConnections() const { return impl_->open.load(); }

size_t HttpService::openConnectionsFrom(const std::string& address) const {
  error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  return ec ? 0 : impl_->peers.Of(PeerCounts::Key(ip));
}
