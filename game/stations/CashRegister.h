#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/WeakRef.h"

namespace sp::game {

class Customer;

/// The store's checkout. First cut: it makes itself the level's register on its first frame
/// and keeps the queue of customers the shelves send it; serving, the bills and the queue's
/// places come with its own issue.
class CashRegister : public Component {
public:
    /// The queue; the first is served next. No duplicates.
    std::vector<WeakRef<Customer>> Customers;
    /// Raised when a customer joins the queue.
    Event<> OnCustomerChanged;

    /// Queues `customer` at the end (a customer already queued changes nothing).
    void AddCustomers(Customer* customer);

    void start() override;
};

}  // namespace sp::game
