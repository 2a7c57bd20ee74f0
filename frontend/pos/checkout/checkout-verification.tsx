// What the operator sees while a charge's outcome is not known: the request still open past the
// time limit, the look-up of the order it would have recorded, or why that look-up could not
// tell. Never the way to charge again, which could record the sale twice; once the time limit
// has passed, always a way forward: to look again, or the cashier's own decision.
import { CloudAlert, LoaderCircle } from "lucide-react";
import { useEffect, useState } from "react";
import { Button } from "@/ui/button";
import type { PosCheckout } from "../use-pos-checkout";
import { useCartStore } from "../cart/cart-store";
import { type LookUpFailure, pageClock, SESSION_EXPIRED_MESSAGE, waited } from "./checkout-attempt";
import { withReason } from "./sale-differences";

// "1:05" for 65 s, "0:45" for 45 s.
function minutesAndSeconds(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  return `${String(Math.floor(seconds / 60))}:${String(seconds % 60).padStart(2, "0")}`;
}

// How long the page has waited for the open request, counted again every second.
function WaitedTime() {
  const attempt = useCartStore((state) => state.checkoutAttempt);
  const [, tick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => tick((count) => count + 1), 1000);
    return () => clearInterval(timer);
  }, []);
  if (!attempt) return null;
  return (
    <p className="text-muted-foreground" data-testid="waited">
      {`Esperando hace ${minutesAndSeconds(waited(attempt, pageClock))}`}
    </p>
  );
}

const MAY_BE_RECORDED =
  "La venta pudo haberse registrado: no se puede volver a cobrar hasta confirmarlo.";

// Why the look-up could not tell: the backend answered it with an error or with no proof of an
// order, or was not reached.
function FailureReason({ failure }: { failure: LookUpFailure }) {
  if (failure.reason === "expired") {
    return <p className="text-muted-foreground">{SESSION_EXPIRED_MESSAGE}</p>;
  }
  if (failure.reason === "offline" || failure.reason === "unexpected") {
    const why =
      failure.reason === "offline"
        ? "Sin conexión con el servidor."
        : "El servidor respondió sin los datos esperados.";
    return <p className="text-muted-foreground">{`${why} ${MAY_BE_RECORDED}`}</p>;
  }
  return (
    <>
      <p className="break-words text-muted-foreground">
        {withReason("El servidor rechazó la consulta del cobro", failure.message)}
      </p>
      <p className="text-muted-foreground">{MAY_BE_RECORDED}</p>
    </>
  );
}

function WayForward({ checkout, pastLimit }: { checkout: PosCheckout; pastLimit: boolean }) {
  const { actions } = checkout;
  return (
    <div className="grid w-full gap-2">
      <Button size="lg" onClick={() => void actions.verifyCheckout()}>
        Verificar de nuevo
      </Button>
      {pastLimit && (
        <>
          <p className="mt-2 text-sm text-muted-foreground">
            Si no se puede confirmar, revisá si la venta figura en Historial de Órdenes y decidí:
          </p>
          <Button variant="outline" onClick={() => actions.decide("recorded")}>
            La venta quedó registrada
          </Button>
          <Button variant="outline" onClick={() => actions.decide("not_recorded")}>
            No se registró: volver al carrito
          </Button>
        </>
      )}
    </div>
  );
}

export function CheckoutVerification({ checkout }: { checkout: PosCheckout }) {
  const { verification, pastLimit } = checkout.state;
  let content;
  if (verification && verification.reason !== "checking") {
    content = (
      <>
        <CloudAlert className="size-16 text-orange-600" />
        <h2 className="text-xl font-bold">No se pudo confirmar el cobro</h2>
        <FailureReason failure={verification} />
        <WayForward checkout={checkout} pastLimit={pastLimit} />
      </>
    );
  } else if (verification) {
    content = (
      <>
        <div className="flex flex-col items-center gap-4" role="status">
          <LoaderCircle className="size-16 animate-spin text-muted-foreground" />
          <h2 className="text-xl font-bold">Verificando el cobro...</h2>
          <p className="text-muted-foreground">
            No llegó la respuesta del servidor. Se está confirmando si la venta quedó registrada.
          </p>
        </div>
        {pastLimit && <WayForward checkout={checkout} pastLimit />}
      </>
    );
  } else {
    content = (
      <>
        <div className="flex flex-col items-center gap-4" role="status">
          <LoaderCircle className="size-16 animate-spin text-muted-foreground" />
          <h2 className="text-xl font-bold">El servidor todavía no respondió</h2>
          <p className="text-muted-foreground">
            La venta pudo haberse registrado: se sigue esperando la respuesta, sin volver a cobrar.
          </p>
          <WaitedTime />
        </div>
        <WayForward checkout={checkout} pastLimit={pastLimit} />
      </>
    );
  }
  return (
    <div className="flex h-full flex-col items-center justify-center gap-4 overflow-y-auto p-4 text-center">
      {content}
    </div>
  );
}
