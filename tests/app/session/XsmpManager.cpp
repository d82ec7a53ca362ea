// A session manager of the tests' own, on libSM's server side: it listens on a local
// socket only, prints "SESSION_MANAGER=<address>" once it does, then one line for each
// thing a client does ("registered", "interact-request", "save-done 1", "closed",
// "restart <command, its words separated by blanks>"), and sends every connected client
// what a line on standard input asks:
//   save <shutdown 0|1> <none|errors|any>   a save-yourself of both kinds of data
//   die                                     the end of the session
//   error                                   an ICE error fatal to the connection, as
//                                           for a message of an unknown protocol
// It ends at the end of its input.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Xtrans's switch for the transports a listener leaves out; libICE exports it.
extern "C" int _IceTransNoListen(const char* protocol);
// libICE's own report of a message of a protocol it does not know.
extern "C" void _IceErrorBadMajor(IceConn connection, int offendingMajor, int offendingMinor, int severity);

namespace {

// Watch alone changes this list, as libICE opens and closes connections, so a call such as
// IceAcceptConnection or IceCloseConnection can alter it. Don't hold an iterator into it across
// such a call.
std::vector<IceConn> Connections;
// NewClient adds a client; CloseConnection or LostConnection takes it out, whichever comes first.
std::vector<SmsConn> Clients;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not get
  // the line.
  std::fflush(stdout);
}

Bool AnyHost(char*) { return True; }

void Watch(IceConn connection, IcePointer, Bool opening, IcePointer*) {
  if (opening)
    Connections.push_back(connection);
  else
    Connections.erase(std::remove(Connections.begin(), Connections.end(), connection), Connections.end());
}

// Any previous id is accepted and ignored: the client gets a fresh one, or the fixed text if none
// can be generated. Both id strings are freed here.
Status RegisterClient(SmsConn client, SmPointer, char* previousId) {
  char* id = SmsGenerateClientID(client);
  const Status status = SmsRegisterClientReply(client, id != nullptr ? id : const_cast<char*>("1test"));
  std::free(id);
  std::free(previousId);
  Say("registered");
  return status;
}

void InteractRequest(SmsConn client, SmPointer, int) {
  Say("interact-request");
  SmsInteract(client);
}

void InteractDone(SmsConn, SmPointer, Bool cancel) { Say(std::string("interact-done ") + (cancel ? "1" : "0")); }

// A client's own wish for a save is dropped; saves start only from a line of input.
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn client, SmPointer) { SmsSaveYourselfPhase2(client); }
void SaveYourselfDone(SmsConn, SmPointer, Bool success) { Say(std::string("save-done ") + (success ? "1" : "0")); }

// The ICE connection is fetched first because SmsCleanUp frees the client it is read from. With
// shutdown negotiation off, IceCloseConnection closes without asking the other side.
void CloseConnection(SmsConn client, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  IceConn connection = SmsGetIceConnection(client);
  Clients.erase(std::remove(Clients.begin(), Clients.end(), client), Clients.end());
  SmsCleanUp(client);
  IceSetShutdownNegotiation(connection, False);
  IceCloseConnection(connection);
  Say("closed");
}

// The callback owns the array and every property in it, so all are freed, whichever are printed.
// Values are counted bytes, hence the explicit length: "prog", "-x" gives "restart prog -x".
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(props[i]->name, SmRestartCommand) == 0) {
      std::string line = "restart";
      for (int j = 0; j < props[i]->num_vals; ++j)
        line += " " + std::string(static_cast<const char*>(props[i]->vals[j].value), size_t(props[i]->vals[j].length));
      Say(line);
    }
    SmFreeProperty(props[i]);
  }
  std::free(props);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}
void GetProperties(SmsConn client, SmPointer) { SmsReturnProperties(client, 0, nullptr); }

// The mask declares every callback as set, so each one needs a handler here, even an empty one.
// The client joins Clients now, before it registers.
Status NewClient(SmsConn client, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *callbacks = SmsCallbacks{};
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  *mask = ~0UL;
  Clients.push_back(client);
  return 1;
}

// A client that goes away without closing is forgotten; the manager goes on.
void LostConnection(IceConn connection) {
  for (SmsConn client : Clients)
    if (SmsGetIceConnection(client) == connection) {
      // The erase invalidates the loop's iterators, so the break below must stay; client is a copy
      // and remains usable. A client that CloseConnection has already removed is not found, and
      // "closed" is not printed twice.
      Clients.erase(std::remove(Clients.begin(), Clients.end(), client), Clients.end());
      SmsCleanUp(client);
      Say("closed");
      break;
    }
}

// libICE's default handler ends the process. This one returns, so IceProcessMessages reports the
// error and main drops just that connection.
void IoError(IceConn) {}

void Command(const std::string& line) {
  char word[16] = {};
  int shutdown = 0;
  char style[16] = {};
  // Missing fields keep their defaults: "save" alone means no shutdown and no interaction, "save 1
  // any" a shutdown with any interaction. A blank line yields no field and is ignored.
  if (std::sscanf(line.c_str(), "%15s %d %15s", word, &shutdown, style) < 1) return;
  if (std::strcmp(word, "save") == 0) {
    const int interact = std::strcmp(style, "any") == 0      ? SmInteractStyleAny
                         : std::strcmp(style, "errors") == 0 ? SmInteractStyleErrors
                                                             : SmInteractStyleNone;
    for (SmsConn client : Clients) SmsSaveYourself(client, SmSaveBoth, shutdown != 0, interact, False);
  } else if (std::strcmp(word, "die") == 0) {
    for (SmsConn client : Clients) SmsDie(client);
  } else if (std::strcmp(word, "error") == 0) {
    for (IceConn connection : Connections) _IceErrorBadMajor(connection, 250, 1, IceFatalToConnection);
  }
  // Main goes back to a poll without a timeout, so nothing may be left in the output buffers.
  for (IceConn connection : Connections) IceFlush(connection);
}

}  // namespace

int main() {
  // This has to precede IceListenForConnections, which opens the transports still enabled.
  for (const char* transport : {"tcp", "inet", "inet6"}) _IceTransNoListen(transport);
  char error[256] = {};
  if (!SmsInitialize("MorvalithTests", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], AnyHost);
  IceSetIOErrorHandler(IoError);
  IceAddConnectionWatch(Watch, nullptr);
  char* address = IceComposeNetworkIdList(count, listeners);
  // Printed once listeners and handlers are in place, as a reader may connect at once.
  Say(std::string("SESSION_MANAGER=") + address);
  std::free(address);

  std::string input;
  for (;;) {
    // The order is standard input, the listeners, then the connections: with one listener,
    // connections[0] is at fds[2].
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i) fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    // A copy, because handling events changes Connections while the indexes must go on matching
    // fds.
    const std::vector<IceConn> connections = Connections;
    for (IceConn connection : connections) fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) {
      char bytes[256];
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got <= 0) break;
      input.append(bytes, size_t(got));
      // One read may hold several lines or part of one: "die\nsa" runs "die" and keeps "sa" for
      // the next read.
      for (size_t end; (end = input.find('\n')) != std::string::npos;) {
        Command(input.substr(0, end));
        input.erase(0, end + 1);
      }
    }
    for (int i = 0; i < count; ++i)
      if (fds[1 + size_t(i)].revents != 0) {
        IceAcceptStatus status;
        // The result needs no keeping, since Watch records the connection; it is polled from the
        // next round.
        IceAcceptConnection(listeners[i], &status);
      }
    for (size_t i = 0; i < connections.size(); ++i) {
      if (fds[1 + size_t(count) + i].revents == 0) continue;
      // An earlier step of this round may have closed and freed the connection, so its pointer is
      // only compared until it is found.
      if (std::find(Connections.begin(), Connections.end(), connections[i]) == Connections.end()) continue;
      const IceProcessMessagesStatus status = IceProcessMessages(connections[i], nullptr, nullptr);
      if (status == IceProcessMessagesIOError) {
        // The client is dropped first, while its connection still exists to be matched.
        LostConnection(connections[i]);
        IceSetShutdownNegotiation(connections[i], False);
        IceCloseConnection(connections[i]);
      }
    }
  }
  IceFreeListenObjs(count, listeners);
  return 0;
}
