/*
 * Holds the tables through which software interrupts and hardware IRQs reach their handlers.
 * call_interrupt runs a service with registers; raise_irq maps the IRQ to a vector and runs its
 * handler without any. While interrupts are disabled, IRQs queue up and are delivered by
 * enable_interrupts.
 */
#include "platform/interrupts.h"

#include <array>
#include <vector>

namespace {

std::array<InterruptService, 256> services;
std::array<VectorHandler, 256> vectors;
std::array<VectorHandler, 256> default_vectors;
bool enabled = true;
std::vector<uint8_t> held_irqs;

// A handler set with set_interrupt_vector replaces the default one, which runs only while that
// slot is empty. With neither set, the IRQ is dropped.
void deliver(uint8_t irq) {
    uint8_t vector = irq_vector(irq);
    if (vectors[vector]) {
        vectors[vector]();
    } else if (default_vectors[vector]) {
        default_vectors[vector]();
    }
}

}  // namespace

void set_interrupt_service(uint8_t number, InterruptService service) {
    services[number] = std::move(service);
}

bool interrupt_service_installed(uint8_t number) { return static_cast<bool>(services[number]); }

void call_interrupt(uint8_t number, CpuRegisters& regs) {
    if (!services[number]) {
        regs.carry = true;
        return;
    }
    // Carry starts clear, so a service needs to touch it only to report failure; a missing service
    // reports carry set.
    regs.carry = false;
    services[number](regs);
}

void set_interrupt_vector(uint8_t vector, VectorHandler handler) {
    vectors[vector] = std::move(handler);
}

// Returns a copy, so a caller can save the handler, install its own and put the old one back
// later.
VectorHandler get_interrupt_vector(uint8_t vector) { return vectors[vector]; }

void set_default_vector(uint8_t vector, VectorHandler handler) {
    default_vectors[vector] = std::move(handler);
}

uint8_t irq_vector(uint8_t irq) {
    // IRQ 1 maps to vector 9 and IRQ 12 to 0x74, the usual PC layout with two controllers.
    return irq < 8 ? static_cast<uint8_t>(8 + irq) : static_cast<uint8_t>(0x70 + irq - 8);
}

void raise_irq(uint8_t irq) {
    if (!enabled) {
        // Held IRQs keep their order, and one raised twice is delivered twice.
        held_irqs.push_back(irq);
        return;
    }
    deliver(irq);
}

void disable_interrupts() { enabled = false; }

void enable_interrupts() {
    enabled = true;
    // Handlers may raise more IRQs while we deliver: take the list first.
    while (!held_irqs.empty() && enabled) {
        std::vector<uint8_t> pending;
        pending.swap(held_irqs);
        for (uint8_t irq : pending) deliver(irq);
    }
}

bool interrupts_enabled() { return enabled; }

void reset_interrupts() {
    services.fill(nullptr);
    vectors.fill(nullptr);
    default_vectors.fill(nullptr);
    // Cleared so that IRQs held before the reset do not reach handlers installed after it.
    held_irqs.clear();
    enabled = true;
}
